#pragma once
// The light of the 3D scene: a warm sun from above and in front, a hemisphere of sky and ground
// light, and distance fog that fades far objects into the sky colour.

#include <glm/glm.hpp>

namespace dt {

struct Lighting {
  glm::vec3 sunDirection{0, 1, 0};  // toward the sun, normalised
  glm::vec3 sunColor{0.62f, 0.6f, 0.55f};
  glm::vec3 skyColor{0.55f, 0.6f, 0.66f};
  glm::vec3 groundColor{0.38f, 0.34f, 0.3f};
  glm::vec3 fogColor{0.55f, 0.8f, 0.98f};
  float fogStart = 30, fogEnd = 120;

  // Light for a scene whose sky (the camera background) has the given colour.
  [[nodiscard]] static Lighting ForSky(glm::vec3 sky, float farPlane);
};

}  // namespace dt
