#pragma once
// The level-lost screen: after a delay, a failure haptic and a button that closes it.

#include "platform/Button.h"
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Task.h"

namespace dt {

class LoseView : public Component {
 public:
  // Completes once the player has pressed _restart and the screen is hidden again.
  [[nodiscard]] Task<> ShowLoseView();

  static void Describe(TypeBuilder<LoseView>& type);

  Ref<Button> _restart;
  float _startShowDelay = 1.0f;
};

}  // namespace dt
