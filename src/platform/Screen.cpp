/*
 * Keeps the visible bounds in one function-local static and counts their changes, so pollers
 * compare a number instead of rectangles.
 */
#include "platform/Screen.h"

#include "platform/Input.h"

namespace dt {
namespace {
struct ScreenState {
  glm::vec4 bounds{0, 0, Input::kReferenceWidth, Input::kReferenceHeight};
  int generation = 0;
};
ScreenState& State() {
  static ScreenState state;
  return state;
}
}  // namespace

glm::vec4 Screen::Bounds() {
  return State().bounds;
}

int Screen::Generation() {
  return State().generation;
}

void Screen::SetBounds(glm::vec4 bounds) {
  // Equal bounds leave the counter alone, so a repeated call makes no poller redo its layout.
  if (bounds == State().bounds) return;
  State().bounds = bounds;
  ++State().generation;
}

void Screen::Reset() {
  SetBounds({0, 0, Input::kReferenceWidth, Input::kReferenceHeight});
}

}  // namespace dt
