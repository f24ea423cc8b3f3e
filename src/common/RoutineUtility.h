#pragma once
// Stepped routines that express time and waiting: driving a value from 0 to 1 over real time,
// and waiting for a fresh press and release of the primary pointer.

#include "platform/Routine.h"
#include "platform/Time.h"

namespace dt {

class RoutineUtility {
 public:
  // Calls action with (now - start) / animationTime once per frame from the frame after the
  // start while the end has not passed (the last of these may be a little above 1), then once
  // with exactly 1. Real (unscaled) time: the game's time scale does not stretch it.
  template <class Action>
  static Routine<> LerpRoutine(Action action, float animationTime) {
    const float start = Time::UnscaledTime();
    const float end = start + animationTime;
    while (end >= Time::UnscaledTime()) {
      co_await NextFrame();
      action((Time::UnscaledTime() - start) / animationTime);
    }
    action(1.0f);
  }
  // Ends on the release of a press that began while it was running; a press and release in
  // one frame ends it in that frame.
  static Routine<> WaitForClick();
};

}  // namespace dt
