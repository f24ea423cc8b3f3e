#include "render/AmbientMotion.h"

#include <cmath>
#include <cstdint>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

namespace dt {
namespace {
constexpr float kTau = glm::two_pi<float>();

// A sine of the clock with a period in seconds, shifted by a phase in turns; the clock is taken
// modulo the period in double first, so the angle stays precise however long the game runs.
float Wave(double seconds, float period, float phase) {
  const double turns = std::fmod(seconds / period, 1.0);
  return std::sin(kTau * (static_cast<float>(turns) + phase));
}

glm::mat4 Turn(float degrees, glm::vec3 axis) {
  return glm::rotate(glm::mat4(1), glm::radians(degrees), axis);
}

bool IsTree(std::string_view mesh) {
  return mesh == "round_tree" || mesh == "pine" || mesh == "palm" || mesh == "tree" ||
         mesh.starts_with("tree_");
}
bool IsWaitingEnemy(std::string_view mesh) {
  return mesh == "bandit" || mesh == "dog" || mesh == "police";
}
}  // namespace

float PlacePhase(glm::vec3 p) {
  // The place to a tenth of a unit, mixed by an integer hash.
  const auto x = static_cast<std::uint32_t>(static_cast<std::int32_t>(std::lround(p.x * 10)));
  const auto z = static_cast<std::uint32_t>(static_cast<std::int32_t>(std::lround(p.z * 10)));
  std::uint32_t h = x * 0x9E3779B9u ^ (z + 0x7F4A7C15u) * 0x85EBCA6Bu;
  h ^= h >> 16;
  h *= 0x7FEB352Du;
  h ^= h >> 15;
  h *= 0x846CA68Bu;
  h ^= h >> 16;
  return static_cast<float>(h >> 8) / static_cast<float>(1u << 24);
}

glm::mat4 AmbientTransform(std::string_view mesh, double seconds, float phase, bool waiting) {
  if (mesh == "cloud") {
    // A slow drift to and fro across the sky, with a gentle rise and fall.
    return glm::translate(glm::mat4(1),
                          {1.6f * Wave(seconds, 38, phase), 0.15f * Wave(seconds, 11, phase), 0});
  }
  if (mesh == "goal_flag") {
    // The flag swings about its pole in gusts: two waves of different periods.
    return Turn(7 * Wave(seconds, 1.3f, phase) + 4 * Wave(seconds, 0.47f, phase), {0, 1, 0});
  }
  if (IsTree(mesh)) {
    // A sway from the root, so slight that the trunk seems to stand and the crown to move.
    return Turn(1.4f * Wave(seconds, 4.2f, phase), {0, 0, 1}) *
           Turn(0.8f * Wave(seconds, 5.3f, phase + 0.3f), {1, 0, 0});
  }
  if (waiting && IsWaitingEnemy(mesh)) {
    // Looking about: a turn to one side, a pause, a turn to the other, never away from the
    // figure for long (the enemy faces the track).
    const float look = Wave(seconds, 5.5f, phase);
    const float glance = look * std::abs(look);
    return Turn(22 * glance, {0, 1, 0}) * Turn(3 * Wave(seconds, 2.1f, phase), {0, 0, 1});
  }
  return glm::mat4(1);
}

}  // namespace dt
