#pragma once
// The part of the reference plane that the window shows. The 720x1280 portrait reference screen
// is always shown whole; a window of another shape shows more of the plane on two sides. The
// bounds are (min x, min y, max x, max y) in reference pixels; a run without a window, or a
// window of the reference's shape, shows exactly (0, 0, 720, 1280).

#include <glm/glm.hpp>

namespace dt {

class Screen {
 public:
  [[nodiscard]] static glm::vec4 Bounds();
  // Changes at every new window shape, so anchored widgets can tell when to move.
  [[nodiscard]] static int Generation();
  static void SetBounds(glm::vec4 bounds);
  // How far the window is from square (0, and for any taller one) to a 16:9 landscape one (1,
  // and for any wider one): how much of their landscape layout the widgets and the camera take.
  [[nodiscard]] static float Wideness();
  static void Reset();
};

}  // namespace dt
