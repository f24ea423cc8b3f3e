/*
 * Chooses the level's camera and converts between world positions, reference-screen pixels and
 * drawing matrices. The point conversions work in camera space, where z is the distance ahead, and
 * scale x and y by the tangent of half the vertical field of view. ScreenToWorldPoint and
 * WorldToScreenPoint undo each other in front of the camera and assume a full-screen view, while
 * ViewportWorldToScreenPoint places the picture in the camera's own part of the screen.
 */
#include "platform/Camera.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Scene.h"
#include "platform/Screen.h"
#include "platform/TypeRegistry.h"

namespace dt {

void Camera::Describe(TypeBuilder<Camera>& type) {
  type.Field("_fieldOfView", &Camera::_fieldOfView)
      .Field("_near", &Camera::_near)
      .Field("_far", &Camera::_far)
      .Field("_background", &Camera::_background)
      .Field("_depth", &Camera::_depth)
      .Field("_viewport", &Camera::_viewport)
      .Field("_drawWhileActive", &Camera::_drawWhileActive)
      .Field("_drawsBackground", &Camera::_drawsBackground)
      .Field("_overInterface", &Camera::_overInterface);
}

Camera* Camera::Main() {
  Engine* engine = Engine::Current();
  Scene* scene = engine ? engine->ActiveScene() : nullptr;
  if (!scene) return nullptr;
  Camera* main = nullptr;
  for (Transform* root : scene->Roots()) {
    root->gameObject().Visit(false, [&](const GameObject& object) {
      Camera* camera = object.GetComponent<Camera>();
      // The strict comparison keeps the first camera visited when depths tie.
      if (camera && camera->Enabled() && (!main || camera->_depth < main->_depth)) main = camera;
      return true;
    });
  }
  return main;
}

glm::mat4 Camera::ViewMatrix() const {
  // World to camera. The scene is authored x right, y up, z forward (left-handed); GL looks
  // down -z, so the view mirrors z (the renderer winds front faces clockwise to match).
  glm::mat4 world =
      glm::translate(glm::mat4(1), transform().Position()) * glm::toMat4(transform().Rotation());
  // The mirror comes after the inverse, in camera space: a point 5 units ahead goes from z 5 to z
  // -5.
  return glm::scale(glm::mat4(1), glm::vec3(1, 1, -1)) * glm::inverse(world);
}

glm::mat4 Camera::ProjectionMatrix(float aspect) const {
  return glm::perspective(glm::radians(_fieldOfView), aspect, _near, _far);
}

glm::vec3 Camera::ScreenToWorldPoint(glm::vec3 screen) const {
  const float aspect = Input::kReferenceWidth / Input::kReferenceHeight;
  // At 60 degrees and depth 10 the half height is about 5.77 and the half width 3.25, so pixel
  // (720, 640) becomes local (3.25, 0, 10).
  float halfHeight = std::tan(glm::radians(_fieldOfView) * 0.5f) * screen.z;
  float halfWidth = halfHeight * aspect;
  float nx = screen.x / Input::kReferenceWidth * 2.0f - 1.0f;
  float ny = screen.y / Input::kReferenceHeight * 2.0f - 1.0f;
  glm::vec3 local(nx * halfWidth, ny * halfHeight, screen.z);
  return transform().Position() + transform().Rotation() * local;
}

glm::vec3 Camera::WorldToScreenPoint(glm::vec3 world) const {
  const float aspect = Input::kReferenceWidth / Input::kReferenceHeight;
  glm::vec3 local = glm::inverse(transform().Rotation()) * (world - transform().Position());
  // At or behind the camera the division below would blow up or mirror the point, so x and y come
  // back as 0; callers must check z first.
  if (local.z <= 1e-6f) return {0, 0, local.z};
  float halfHeight = std::tan(glm::radians(_fieldOfView) * 0.5f) * local.z;
  float halfWidth = halfHeight * aspect;
  return {(local.x / halfWidth + 1.0f) * 0.5f * Input::kReferenceWidth,
          (local.y / halfHeight + 1.0f) * 0.5f * Input::kReferenceHeight, local.z};
}

glm::vec3 Camera::ViewportWorldToScreenPoint(glm::vec3 world) const {
  const glm::vec4 part = glm::clamp(_viewport, glm::vec4(0), glm::vec4(1));
  const glm::vec3 local = glm::inverse(transform().Rotation()) * (world - transform().Position());
  if (local.z <= 1e-6f) return {0, 0, local.z};
  const float partHeight = part.w * Input::kReferenceHeight;
  // Pixels per unit of x/z or y/z, shared by both axes so the part's width never stretches the
  // picture. A part 0.25 high is 320 pixels, giving about 277 at 60 degrees.
  const float pixelsPerTangent = partHeight * 0.5f / std::tan(glm::radians(_fieldOfView) * 0.5f);
  glm::vec2 centre((part.x + part.z * 0.5f) * Input::kReferenceWidth,
                   (part.y + part.w * 0.5f) * Input::kReferenceHeight);
  // A part along the bottom edge that does not reach the top keeps to the window's bottom edge.
  constexpr float kEdge = 0.001f;
  // A negative Bounds().y lowers the picture: at -100, a 320-pixel part is centred at 60 instead
  // of 160.
  if (part.y <= kEdge && part.y + part.w < 1 - kEdge)
    centre.y = std::min(Screen::Bounds().y, 0.0f) + partHeight * 0.5f;
  return {centre.x + local.x / local.z * pixelsPerTangent,
          centre.y + local.y / local.z * pixelsPerTangent, local.z};
}

}  // namespace dt
