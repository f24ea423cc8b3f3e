#include "board/CameraMain.h"

namespace dt {

void CameraMain::SetPosition(const Transform& position) {
  _smoothDampTransform->SetTargetPosition(position.Position());
  _smoothDampTransform->SetTargetRotation(position.Rotation());
}

void CameraMain::ForceApply() {
  _smoothDampTransform->ForceApply();
}

}  // namespace dt
