/*
 * Derives world poses from local ones by walking up the parent chain on each call, with nothing
 * cached, so moving a parent shows in its descendants at once. The world setters work backwards:
 * they take out the parent's pose and store only local values. A transform is listed among its
 * parent's children, or in the scene's roots when it has no parent, and re-parenting keeps those
 * lists and the parent pointer in step.
 */
#include "platform/Transform.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "platform/GameObject.h"
#include "platform/MathUtil.h"
#include "platform/Scene.h"

namespace dt {

const std::shared_ptr<const char>& LifeOf(const Transform& transform) {
  return transform.gameObject().Life();
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  // Read before relinking, because both go through the old parent; the setters below then solve
  // against the new one. Scale is not compensated, so the world size can change.
  glm::vec3 worldPosition = Position();
  glm::quat worldRotation = Rotation();
  auto& siblings = parent_ ? parent_->children_ : owner_.scene().roots_;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  parent_ = parent;
  (parent_ ? parent_->children_ : owner_.scene().roots_).push_back(this);
  if (worldPositionStays) {
    SetPosition(worldPosition);
    SetRotation(worldRotation);
  }
  owner_.RefreshActiveInHierarchy();
}

int Transform::SiblingIndex() const {
  const auto& siblings = parent_ ? parent_->children_ : owner_.scene().roots_;
  auto it = std::find(siblings.begin(), siblings.end(), this);
  return static_cast<int>(it - siblings.begin());
}

glm::vec3 Transform::Position() const {
  if (!parent_) return localPosition_;
  return glm::vec3(parent_->LocalToWorld() * glm::vec4(localPosition_, 1.0f));
}

glm::vec3 Transform::LossyScale() const {
  return parent_ ? parent_->LossyScale() * localScale_ : localScale_;
}

glm::quat Transform::Rotation() const {
  return parent_ ? parent_->Rotation() * localRotation_ : localRotation_;
}

// Under an unrotated parent at x = 10 with scale 2, world x = 16 is stored as local x = 3.
void Transform::SetPosition(glm::vec3 world) {
  localPosition_ =
      parent_ ? glm::vec3(glm::inverse(parent_->LocalToWorld()) * glm::vec4(world, 1.0f)) : world;
}

void Transform::SetRotation(glm::quat world) {
  localRotation_ = parent_ ? glm::inverse(parent_->Rotation()) * world : world;
}

glm::mat4 Transform::LocalToWorld() const {
  // translate * rotate * scale, written out: the rotation's columns scaled, the position last.
  glm::mat4 local = glm::toMat4(localRotation_);
  local[0] *= localScale_.x;
  local[1] *= localScale_.y;
  local[2] *= localScale_.z;
  local[3] = glm::vec4(localPosition_, 1.0f);
  return parent_ ? parent_->LocalToWorld() * local : local;
}

void Transform::LookAt(glm::vec3 worldTarget, glm::vec3 worldUp) {
  glm::vec3 forward = worldTarget - Position();
  // Closer than a millionth of a unit there is no usable direction, so the rotation stays as it
  // is.
  if (glm::dot(forward, forward) < 1e-12f) return;
  forward = glm::normalize(forward);
  // Left-handed look rotation: +z forward, +y up, like the rest of the scene conventions.
  glm::vec3 right = glm::cross(worldUp, forward);
  // The cross product vanishes when forward runs along worldUp, and normalizing it would give NaN.
  if (glm::dot(right, right) < 1e-12f) right = glm::vec3(1, 0, 0);
  right = glm::normalize(right);
  glm::vec3 up = glm::cross(forward, right);
  glm::mat3 basis(right, up, forward);
  SetRotation(glm::normalize(glm::quat_cast(basis)));
}

void Transform::Rotate(glm::vec3 eulerDegrees, Space space) {
  glm::quat delta = math::Euler(eulerDegrees);
  if (space == Space::Self) {
    // A delta on the right turns about the object's own axes; on the left, as below, about the
    // world's.
    localRotation_ = localRotation_ * delta;
  } else {
    SetRotation(delta * Rotation());
  }
}

void Transform::Rotate(glm::vec3 axis, float degrees, Space space) {
  glm::quat delta = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
  if (space == Space::Self) {
    localRotation_ = localRotation_ * delta;
  } else {
    SetRotation(delta * Rotation());
  }
}

// A Self offset is rotated but not scaled, so its length is in world units.
void Transform::Translate(glm::vec3 offset, Space space) {
  SetPosition(Position() + (space == Space::Self ? Rotation() * offset : offset));
}

}  // namespace dt
