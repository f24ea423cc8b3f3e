/*
 * Turns a button's next click into a task.
 */
#include "common/ButtonUtility.h"

#include <memory>

namespace dt {

Task<> ButtonUtility::WaitForClick(Button& button) {
  TaskCompletionSource<> source;
  // Shared because the listener is built before AddListener returns the id it must remove.
  auto id = std::make_shared<Button::ListenerId>(0);
  Ref<Button> target(&button);
  *id = button.AddListener([source, id, target]() mutable {
    if (Button* b = target.Get()) b->RemoveListener(*id);
    source.SetResult();
  });
  return source.GetTask();
}

}  // namespace dt
