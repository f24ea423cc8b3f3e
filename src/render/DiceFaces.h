#pragma once
// Which number each face of the "dice" mesh shows, and where the pips of a number sit. The dice
// prefab's face markers and rotations follow this table; opposite faces sum to seven.

#include <array>
#include <glm/glm.hpp>
#include <span>

namespace dt {

struct DiceFace {
  glm::vec3 normal;  // outward, in the die's own frame (x right, y up, z forward)
  int number;
};

// +y 1, -z 2 (the side facing a camera that looks along +z), +x 3, -x 4, +z 5, -y 6.
inline constexpr std::array<DiceFace, 6> kDiceFaces{{{{0, 1, 0}, 1},
                                                     {{0, 0, -1}, 2},
                                                     {{1, 0, 0}, 3},
                                                     {{-1, 0, 0}, 4},
                                                     {{0, 0, 1}, 5},
                                                     {{0, -1, 0}, 6}}};

// Pip centres of a face showing number (1 to 6) on a square from -1 to 1; empty otherwise.
[[nodiscard]] std::span<const glm::vec2> PipLayout(int number);

}  // namespace dt
