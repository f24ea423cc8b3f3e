/*
 * Holds one rectangle shared by the whole process and a counter that rises only when SetBounds
 * stores a different rectangle, so a repeated or redundant Reset triggers no new layout.
 */
#include "platform/Screen.h"

#include <algorithm>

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
  if (bounds == State().bounds) return;
  State().bounds = bounds;
  ++State().generation;
}

float Screen::Wideness() {
  constexpr float kLandscape = 16.0f / 9.0f;
  const glm::vec4 b = State().bounds;
  // Bounds of 1280x720 give 1.78 and so 1; 720x1280 gives 0.56, clamped to 0. Without height the
  // shape counts as square.
  const float aspect = b.w > b.y ? (b.z - b.x) / (b.w - b.y) : 1;
  return std::clamp((aspect - 1) / (kLandscape - 1), 0.0f, 1.0f);
}

void Screen::Reset() {
  SetBounds({0, 0, Input::kReferenceWidth, Input::kReferenceHeight});
}

}  // namespace dt
