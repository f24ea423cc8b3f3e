#pragma once
// Awaiting one click of a button.

#include "platform/Button.h"
#include "platform/Task.h"

namespace dt {

class ButtonUtility {
 public:
  // Completes on the next click of the button, after which its listener is gone. Several
  // waits on one button all complete on the same click; a button never clicked (or destroyed
  // with its scene) leaves the task pending.
  static Task<> WaitForClick(Button& button);
};

}  // namespace dt
