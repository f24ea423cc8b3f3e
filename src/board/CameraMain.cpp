#include "board/CameraMain.h"

#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/TypeRegistry.h"

namespace dt {

void CameraMain::Describe(TypeBuilder<CameraMain>& type) {
  type.Field("_smoothDampTransform", &CameraMain::_smoothDampTransform);
}

void CameraMain::SetPosition(const Transform& position) {
  _smoothDampTransform->SetTargetPosition(position.Position());
  _smoothDampTransform->SetTargetRotation(position.Rotation());
  if (auto* camera = gameObject().GetComponent<Camera>()) camera->Watch(position.Parent());
}

void CameraMain::SetPosition(const Transform& position, Transform& watched) {
  _smoothDampTransform->SetTargetPosition(position.Position());
  _smoothDampTransform->SetTargetRotation(position.Rotation());
  if (auto* camera = gameObject().GetComponent<Camera>()) camera->Watch(&watched);
}

void CameraMain::ForceApply() {
  _smoothDampTransform->ForceApply();
}

}  // namespace dt
