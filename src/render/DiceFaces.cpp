/*
 * Looks up pip positions in fixed tables, which are static because the returned span only points
 * at them and must outlive the call.
 */
#include "render/DiceFaces.h"

namespace dt {

std::span<const glm::vec2> PipLayout(int number) {
  static const glm::vec2 one[] = {{0, 0}};
  static const glm::vec2 two[] = {{-1, 1}, {1, -1}};
  static const glm::vec2 three[] = {{-1, 1}, {0, 0}, {1, -1}};
  static const glm::vec2 four[] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
  static const glm::vec2 five[] = {{-1, -1}, {-1, 1}, {0, 0}, {1, -1}, {1, 1}};
  // Two columns at x -1 and 1, each with pips at y -1, 0 and 1.
  static const glm::vec2 six[] = {{-1, -1}, {-1, 0}, {-1, 1}, {1, -1}, {1, 0}, {1, 1}};
  switch (number) {
    case 1:
      return one;
    case 2:
      return two;
    case 3:
      return three;
    case 4:
      return four;
    case 5:
      return five;
    case 6:
      return six;
    default:
      return {};
  }
}

}  // namespace dt
