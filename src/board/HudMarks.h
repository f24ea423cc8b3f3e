#pragma once
// The board finds the HUD beside the start menu when it loads. The menu and the HUD live in the
// layers above the board, so they carry these marks and the board looks for the marks.

#include "platform/Ref.h"

namespace dt {

class InGameView;

class StartMenuMark {
 public:
  virtual ~StartMenuMark() = default;
};

class HudMark {
 public:
  virtual ~HudMark() = default;
  [[nodiscard]] virtual Ref<InGameView> HudView() = 0;
};

}  // namespace dt
