#pragma once
// The level-won screen: after a delay, a success haptic, the number of the level just won and
// a button that closes it, with the level's reward shown on it.

#include "platform/Button.h"
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Routine.h"
#include "platform/Task.h"
#include "platform/Text.h"

namespace dt {

class WinView : public Component {
 public:
  // Completes once the player has pressed _next and the screen is hidden again. The screen
  // shows the stored level index + 1, or wonLevelIndex + 1 when the caller has already stored
  // the next level's index.
  [[nodiscard]] Task<> ShowWinView();
  [[nodiscard]] Task<> ShowWinView(int wonLevelIndex);
  // The money the level pays once the screen is closed, shown on it as "+N".
  void SetReward(int reward) { reward_ = reward; }

  static void Describe(TypeBuilder<WinView>& type);

  Ref<Button> _next;
  Ref<Text> _levelIndex;
  float _startShowDelay = 1.0f;
  Ref<Text> _reward;  // optional

 private:
  // Counts the reward label up to reward, then swells it once.
  [[nodiscard]] Routine<> CountUp(Ref<Text> label, int reward);
  int reward_ = 0;
};

}  // namespace dt
