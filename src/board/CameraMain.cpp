/*
 * Turns a camera point into the follower's target position and tilted rotation, and names what the
 * camera watches. ForceApply acts on the target set last, so a jump needs SetPosition first.
 */
#include "board/CameraMain.h"

#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/Screen.h"
#include "platform/TypeRegistry.h"

namespace dt {

void CameraMain::Describe(TypeBuilder<CameraMain>& type) {
  type.Field("_smoothDampTransform", &CameraMain::_smoothDampTransform)
      .Field("_wideTilt", &CameraMain::_wideTilt);
}

glm::quat CameraMain::Aim(const Transform& position) const {
  const float tilt = glm::radians(_wideTilt * Screen::Wideness());
  // Multiplying on the right tilts about the point's own x axis, not the world's.
  return position.Rotation() * glm::angleAxis(tilt, glm::vec3(1, 0, 0));
}

void CameraMain::SetPosition(const Transform& position) {
  _smoothDampTransform->SetTargetPosition(position.Position());
  _smoothDampTransform->SetTargetRotation(Aim(position));
  // Without a Camera on this object the follower still gets its target.
  if (auto* camera = gameObject().GetComponent<Camera>()) camera->Watch(position.Parent());
}

void CameraMain::SetPosition(const Transform& position, Transform& watched) {
  _smoothDampTransform->SetTargetPosition(position.Position());
  _smoothDampTransform->SetTargetRotation(Aim(position));
  if (auto* camera = gameObject().GetComponent<Camera>()) camera->Watch(&watched);
}

void CameraMain::ForceApply() {
  _smoothDampTransform->ForceApply();
}

}  // namespace dt
