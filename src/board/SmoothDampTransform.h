#pragma once
// Glides its own object toward a target pose every frame, after all other per-frame work: a
// critically damped approach for the position and the rotation smooth-damp for the rotation.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/Component.h"

namespace dt {

class SmoothDampTransform : public Component {
 public:
  void Awake() override;
  void LateUpdate() override;

  glm::vec3 TargetPosition() const { return _targetPosition; }
  void SetTargetPosition(glm::vec3 p) { _targetPosition = p; }
  glm::quat TargetRotation() const { return _targetRotation; }
  void SetTargetRotation(glm::quat r) { _targetRotation = r; }
  // Jumps to the target and stops all motion.
  void ForceApply();

  static void Describe(TypeBuilder<SmoothDampTransform>& type);

  float _smoothTimeMove = 0.3f;
  float _smoothTimeRotation = 0.3f;
  glm::vec3 _velocity{0.0f};
  glm::quat _deriv{1.0f, 0.0f, 0.0f, 0.0f};  // identity (x, y, z, w) = (0, 0, 0, 1)
  glm::vec3 _targetPosition{0.0f};
  glm::quat _targetRotation{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace dt
