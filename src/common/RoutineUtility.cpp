/*
 * Polls once per frame, first for a pointer press, then for a release.
 */
#include "common/RoutineUtility.h"

#include "platform/Input.h"
#include "platform/Time.h"

namespace dt {

Routine<> RoutineUtility::WaitForClick() {
  while (!Input::GetPointerDown()) co_await NextFrame();
  while (!Input::GetPointerUp()) co_await NextFrame();
}

}  // namespace dt
