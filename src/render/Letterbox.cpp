/*
 * Computes the centred viewport for a window and converts window coordinates with its scale and
 * offsets. Fit must run first for the current window size, since both conversions rely on the
 * values it stores.
 */
#include "render/Letterbox.h"

#include <algorithm>
#include <cmath>

#include "platform/Input.h"

namespace dt {

Letterbox Letterbox::Fit(int drawableWidth, int drawableHeight) {
  Letterbox box;
  box.windowWidth = std::max(drawableWidth, 1);
  box.windowHeight = std::max(drawableHeight, 1);
  // The tighter side decides: a 1440x1280 window allows 2 across but 1 down, so scale is 1, width
  // 720 and x 360.
  box.scale = std::min(static_cast<float>(box.windowWidth) / Input::kReferenceWidth,
                       static_cast<float>(box.windowHeight) / Input::kReferenceHeight);
  // Rounding must not give an empty viewport or one wider than the window.
  box.width = std::clamp(static_cast<int>(std::lround(Input::kReferenceWidth * box.scale)), 1,
                         box.windowWidth);
  box.height = std::clamp(static_cast<int>(std::lround(Input::kReferenceHeight * box.scale)), 1,
                          box.windowHeight);
  box.x = (box.windowWidth - box.width) / 2;
  box.y = (box.windowHeight - box.height) / 2;
  return box;
}

glm::vec2 Letterbox::ToReference(glm::vec2 p) const {
  // Flips y before removing the bottom margin, which is measured from below.
  const float fromBottom = static_cast<float>(windowHeight) - p.y;
  return {(p.x - static_cast<float>(x)) / scale, (fromBottom - static_cast<float>(y)) / scale};
}

glm::vec4 Letterbox::WindowInReference() const {
  return {-static_cast<float>(x) / scale, -static_cast<float>(y) / scale,
          static_cast<float>(windowWidth - x) / scale,
          static_cast<float>(windowHeight - y) / scale};
}

}  // namespace dt
