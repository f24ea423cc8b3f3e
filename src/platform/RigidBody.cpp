/*
 * Connects a component's settings to a body in its scene's physics. The body exists from enable to
 * disable or destroy, and the settings are copied into it at creation. Calls that act on motion
 * pass through to the physics world, and without a body they do nothing or report rest.
 */
#include "platform/RigidBody.h"

#include <cmath>

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/PhysicsScene.h"
#include "platform/Scene.h"
#include "platform/TypeRegistry.h"

namespace dt {

void RigidBody::Describe(TypeBuilder<RigidBody>& type) {
  type.Field("_mass", &RigidBody::_mass)
      .Field("_isKinematic", &RigidBody::_isKinematic)
      .Field("_halfExtents", &RigidBody::_halfExtents)
      .Field("_friction", &RigidBody::_friction)
      .Field("_restitution", &RigidBody::_restitution)
      .Field("_maxAngularVelocity", &RigidBody::_maxAngularVelocity)
      .Field("_useGravity", &RigidBody::_useGravity)
      .Field("_linearSleepThreshold", &RigidBody::_linearSleepThreshold)
      .Field("_angularSleepThreshold", &RigidBody::_angularSleepThreshold);
}
namespace {

// The finite test turns away infinity as well as NaN, neither of which could give a usable mass or
// box.
bool Positive(float value) {
  return std::isfinite(value) && value > 0.f;
}

}  // namespace

void RigidBody::OnEnable() {
  CreateBody();
}
void RigidBody::OnDisable() {
  DestroyBody();
}
// Harmless after OnDisable, since DestroyBody returns at once when the id is already 0.
void RigidBody::OnDestroy() {
  DestroyBody();
}

void RigidBody::CreateBody() {
  // A repeated call keeps the existing body rather than adding a second one for the same object.
  if (body_ != 0) return;
  if (!Positive(_mass) || !Positive(_halfExtents.x) || !Positive(_halfExtents.y) ||
      !Positive(_halfExtents.z)) {
    Log::Warning("RigidBody on '" + gameObject().Name() +
                 "' gets no body: its mass and half extents must be positive");
    return;
  }
  BodyDef def;
  def.halfExtents = _halfExtents;
  def.mass = _mass;
  def.kinematic = _isKinematic;
  def.friction = _friction;
  def.restitution = _restitution;
  def.maxAngularSpeed = _maxAngularVelocity;
  def.linearSleepThreshold = _linearSleepThreshold;
  def.angularSleepThreshold = _angularSleepThreshold;
  // physics_ is set and cleared together with body_, so a nonzero id is the only check the other
  // methods need before using it.
  physics_ = &scene().Physics();
  body_ = physics_->Add(def, gameObject(), _useGravity);
}

void RigidBody::DestroyBody() {
  if (body_ == 0) return;
  physics_->Remove(body_);
  body_ = 0;
  physics_ = nullptr;
}

void RigidBody::AddForce(glm::vec3 force, ForceMode) {
  if (body_ != 0) physics_->World().AddForce(body_, force);
}

void RigidBody::AddTorque(glm::vec3 torque, ForceMode) {
  if (body_ != 0) physics_->World().AddTorque(body_, torque);
}

glm::vec3 RigidBody::Velocity() const {
  return body_ != 0 ? physics_->World().LinearVelocity(body_) : glm::vec3(0.f);
}

void RigidBody::SetVelocity(glm::vec3 velocity) {
  if (body_ != 0) physics_->World().SetLinearVelocity(body_, velocity);
}

glm::vec3 RigidBody::AngularVelocity() const {
  return body_ != 0 ? physics_->World().AngularVelocity(body_) : glm::vec3(0.f);
}

// Without a body the answer is true, so code waiting for rest does not wait forever.
bool RigidBody::IsSleeping() const {
  return body_ == 0 || physics_->World().IsSleeping(body_);
}

void RigidBody::SetKinematic(bool kinematic) {
  // Stored even without a body, so one created later starts in the requested state.
  _isKinematic = kinematic;
  if (body_ != 0) physics_->World().SetKinematic(body_, kinematic);
}

}  // namespace dt
