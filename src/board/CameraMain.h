#pragma once
// The level's camera rig that the game talks to: it sets the follower's target to the pose of a
// given point (usually one of the character's camera points) and can make the camera jump there.

#include "board/SmoothDampTransform.h"
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Transform.h"
#include "platform/TypeRegistry.h"

namespace dt {

class CameraMain : public Component {
 public:
  void SetPosition(const Transform& position);
  void ForceApply();

  static void Describe(TypeBuilder<CameraMain>& type) {
    type.Field("_smoothDampTransform", &CameraMain::_smoothDampTransform);
  }

  Ref<SmoothDampTransform> _smoothDampTransform;
};

}  // namespace dt
