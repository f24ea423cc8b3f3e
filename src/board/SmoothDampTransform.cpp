/*
 * Moves its object a step toward a target pose in each LateUpdate, with _velocity and _deriv
 * carrying the motion from one frame to the next.
 */
#include "board/SmoothDampTransform.h"

#include "platform/MathUtil.h"
#include "platform/Motion.h"
#include "platform/Time.h"
#include "platform/TypeRegistry.h"

namespace dt {

void SmoothDampTransform::Describe(TypeBuilder<SmoothDampTransform>& type) {
  type.Field("_smoothTimeMove", &SmoothDampTransform::_smoothTimeMove)
      .Field("_smoothTimeRotation", &SmoothDampTransform::_smoothTimeRotation);
}

// Overwrites the target, so one set before Awake is lost.
void SmoothDampTransform::Awake() {
  // Stays still until someone sets a target.
  _targetPosition = transform().Position();
  _targetRotation = transform().Rotation();
}

void SmoothDampTransform::LateUpdate() {
  const float dt = Time::DeltaTime();
  transform().SetPosition(math::SmoothDamp(transform().Position(), _targetPosition, _velocity,
                                           Motion::GlideTime(_smoothTimeMove), dt));
  transform().SetRotation(math::SmoothDampRotation(transform().Rotation(), _targetRotation, _deriv,
                                                   Motion::GlideTime(_smoothTimeRotation), dt));
}

void SmoothDampTransform::ForceApply() {
  transform().SetPosition(_targetPosition);
  transform().SetRotation(_targetRotation);
  // With the old motion left in, the next LateUpdate would carry the object off the target it has
  // just reached.
  _velocity = glm::vec3(0.0f);
  _deriv = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
}

}  // namespace dt
