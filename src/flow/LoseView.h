#pragma once
// The level-lost screen: after a delay, a failure haptic and a button that closes it.

#include <string>
#include <string_view>

#include "platform/Button.h"
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Task.h"
#include "platform/Text.h"

namespace dt {

class LoseView : public Component {
 public:
  // Completes once the player has pressed _restart and the screen is hidden again.
  [[nodiscard]] Task<> ShowLoseView();
  // What lost the level, shown on the screen's _reason line (empty: the line's own words).
  void SetReason(std::string_view line);

  static void Describe(TypeBuilder<LoseView>& type);

  Ref<Button> _restart;
  Ref<Text> _reason;  // optional
  float _startShowDelay = 1.0f;

 private:
  std::string ownReason_;
  bool ownReasonKept_ = false;
};

}  // namespace dt
