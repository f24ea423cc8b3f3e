#pragma once
// The level's camera rig that the game talks to: it sets the follower's target to the pose of a
// given point (usually one of the character's camera points) and can make the camera jump there.
// It also tells the camera which figure it watches, which the renderer keeps in sight.

#include "board/SmoothDampTransform.h"
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Transform.h"

namespace dt {

class CameraMain : public Component {
 public:
  // Aims at a camera point; the point's parent is what the camera watches.
  void SetPosition(const Transform& position);
  // Aims at a camera point that is not a child of what it watches (a tile's own view).
  void SetPosition(const Transform& position, Transform& watched);
  void ForceApply();

  static void Describe(TypeBuilder<CameraMain>& type);

  Ref<SmoothDampTransform> _smoothDampTransform;
  // Degrees the camera looks further down than its point in a 16:9 landscape window (from none
  // in a square one): the interface along the bottom grows there, and the figure stands higher
  // on the screen, clear of it.
  float _wideTilt = 5;

 private:
  [[nodiscard]] glm::quat Aim(const Transform& position) const;
};

}  // namespace dt
