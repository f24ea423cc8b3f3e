#include "render/Lighting.h"

#include <algorithm>

namespace dt {
namespace {
constexpr float kHazeDistance = 110;
}  // namespace

Lighting Lighting::ForSky(glm::vec3 sky, float farPlane) {
  Lighting light;
  light.sunDirection = glm::normalize(glm::vec3(-0.45f, 1.0f, -0.6f));
  // The sky light takes on the sky's hue but stays bright, so shaded sides are never dull.
  light.skyColor = glm::mix(glm::vec3(0.6f), sky, 0.35f) * 0.95f;
  light.groundColor = glm::vec3(0.42f, 0.38f, 0.34f);
  light.sunColor = glm::vec3(0.62f, 0.58f, 0.5f);
  light.fogColor = sky;
  // Haze thickens well before the far plane: the world's ground ends beyond it, unseen.
  light.fogEnd = std::clamp(farPlane, 10.0f, kHazeDistance);
  light.fogStart = light.fogEnd * 0.35f;
  return light;
}

}  // namespace dt
