#pragma once
// The main camera: a perspective view from its object's pose, with the conversions between
// reference-screen pixels (720x1280, origin bottom left) and the world.

#include <glm/glm.hpp>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"

namespace dt {

class Camera : public Component {
 public:
  // The active camera with the lowest depth (the level's view), or null. Cameras of a higher
  // depth draw over it in their viewport (the dice tray's close-up).
  static Camera* Main();

  // A screen point (x, y in reference pixels, z the depth in world units in front of the
  // camera) to the world point it shows.
  glm::vec3 ScreenToWorldPoint(glm::vec3 screen) const;
  glm::vec3 WorldToScreenPoint(glm::vec3 world) const;
  // Where a world point shows in reference pixels for a camera drawn in a part of the screen
  // (_viewport), as the renderer frames it: the picture fills its part at the part's own
  // height, centred on it (z is the depth in front of the camera; 0 or less: behind it). A part
  // along the bottom edge that does not reach the top keeps to the window's bottom edge.
  glm::vec3 ViewportWorldToScreenPoint(glm::vec3 world) const;
  glm::mat4 ViewMatrix() const;
  glm::mat4 ProjectionMatrix(float aspect) const;

  static void Describe(TypeBuilder<Camera>& type);

  // The figure this camera is looking at from close by (none: nothing in particular). The
  // renderer keeps it in sight by leaving out what stands in front of it.
  void Watch(Transform* target) { watched_ = Ref<Transform>(target); }
  Transform* Watched() const { return watched_.Get(); }

  float _fieldOfView = 60.0f;  // vertical, degrees
  float _near = 0.1f;
  float _far = 200.0f;
  glm::vec4 _background{0.55f, 0.8f, 0.98f, 1.0f};
  int _depth = 0;
  glm::vec4 _viewport{0.0f, 0.0f, 1.0f, 1.0f};  // x, y, width, height as parts of the screen
  // An overlay camera draws only while this object is shown (none: always).
  Ref<GameObject> _drawWhileActive;
  // An overlay camera without a background draws its objects over the views below it (the dice
  // tray lying over the level) instead of filling its rectangle with its sky.
  bool _drawsBackground = true;
  // An overlay camera over the interface is drawn after it, in a window of its own on top of a
  // dialog (a shop's preview of the figure), not under the dialog's dimming.
  bool _overInterface = false;

 private:
  Ref<Transform> watched_;
};

}  // namespace dt
