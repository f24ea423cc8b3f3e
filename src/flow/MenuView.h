#pragma once
// The start-of-level menu: shows the level number and waits for one tap anywhere.

#include "board/HudMarks.h"
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Routine.h"
#include "platform/Text.h"

namespace dt {

// Marked so the board finds the HUD beside it.
class MenuView : public Component, public StartMenuMark {
 public:
  // Shows the menu, waits for a press and release of the pointer, hides the menu.
  [[nodiscard]] Routine<> ShowMenu();

  static void Describe(TypeBuilder<MenuView>& type);

  Ref<Text> _levelCounter;
};

}  // namespace dt
