#pragma once
// Fits the 720x1280 reference screen into a window at one uniform scale, centred, with room
// on the sides that do not match, and maps window pixels to reference pixels.

#include <glm/glm.hpp>

namespace dt {

struct Letterbox {
  // The viewport in drawable pixels (origin bottom left, as GL counts).
  int x = 0, y = 0, width = 720, height = 1280;
  float scale = 1;  // drawable pixels per reference pixel
  int windowWidth = 720, windowHeight = 1280;

  [[nodiscard]] static Letterbox Fit(int drawableWidth, int drawableHeight);
  // A point in drawable pixels with the origin top left and y down (as window events give
  // them) to reference pixels with the origin bottom left and y up.
  [[nodiscard]] glm::vec2 ToReference(glm::vec2 drawablePoint) const;
  // The whole window in reference pixels (min x, min y, max x, max y): the reference screen
  // plus the room beside it, which the world and the anchored interface fill.
  [[nodiscard]] glm::vec4 WindowInReference() const;
};

}  // namespace dt
