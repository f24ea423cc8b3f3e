#pragma once
// An animation state machine driven by named triggers. The level data lists the triggers the
// machine accepts and, for each, the clip it plays; an unknown trigger is a warning in the log,
// not a fault. The renderer reads the current clip and how long it has played.

#include <string>
#include <string_view>
#include <vector>

#include "platform/Component.h"

namespace dt {

class Animator : public Component {
 public:
  void SetTrigger(std::string_view trigger);
  const std::string& CurrentState() const { return state_; }
  // Game seconds since the current state began (0 while the animator is disabled).
  float StateTime() const { return stateTime_; }

  void Awake() override;
  void Update() override;

  static void Describe(TypeBuilder<Animator>& type);

  std::vector<std::string> _triggers;  // accepted trigger names
  std::vector<std::string> _clips;  // clip per trigger (same index); the trigger's name if absent
  std::string _initialState = "Idle";

 private:
  std::string state_;
  float stateTime_ = 0;
};

}  // namespace dt
