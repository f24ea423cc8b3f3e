#include "common/RoutineUtility.h"

#include "platform/Input.h"
#include "platform/Time.h"

namespace dt {

Routine<> RoutineUtility::LerpRoutine(std::function<void(float)> action, float animationTime) {
  const float start = Time::UnscaledTime();
  const float end = start + animationTime;
  while (end >= Time::UnscaledTime()) {
    co_await NextFrame();
    action((Time::UnscaledTime() - start) / animationTime);
  }
  action(1.0f);
}

Routine<> RoutineUtility::WaitForClick() {
  while (!Input::GetPointerDown()) co_await NextFrame();
  while (!Input::GetPointerUp()) co_await NextFrame();
}

}  // namespace dt
