#pragma once
// A box-shaped rigid body moved by the physics: the object follows the body after every physics
// step, and poses that game code writes into the object's transform reach the body before the
// next one (a new position teleports it keeping its velocities; a new rotation alone turns it
// keeping its velocities). The body exists while the component is active and enabled.

#include <glm/glm.hpp>

#include "platform/Component.h"
#include "platform/PhysicsWorld.h"

namespace dt {

class PhysicsScene;

// How a force or torque is applied. Force: continuously during the next physics step, as the
// velocity change force * step / mass (the torque through the inverse inertia).
enum class ForceMode { Force };

class RigidBody : public Component {
 public:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // Ignored while the body does not exist or is kinematic.
  void AddForce(glm::vec3 force, ForceMode mode = ForceMode::Force);
  void AddTorque(glm::vec3 torque, ForceMode mode = ForceMode::Force);

  // Zero while there is no body. Exactly zero once the physics has put the body to rest.
  [[nodiscard]] glm::vec3 Velocity() const;
  void SetVelocity(glm::vec3 velocity);
  [[nodiscard]] glm::vec3 AngularVelocity() const;
  [[nodiscard]] bool IsSleeping() const;

  [[nodiscard]] bool IsKinematic() const { return _isKinematic; }
  // Switching either way stops the body.
  void SetKinematic(bool kinematic);

  // The body's handle in the scene's physics world; 0 while there is none.
  [[nodiscard]] BodyId Body() const { return body_; }

  static void Describe(TypeBuilder<RigidBody>& type);

  float _mass = 1.f;
  bool _isKinematic = false;
  // The box collider, in world units (the object's scale is not applied).
  glm::vec3 _halfExtents{0.5f};
  float _friction = 0.5f;
  float _restitution = 0.3f;
  float _maxAngularVelocity = 7.f;  // rad/s
  bool _useGravity = true;
  // Below both speeds for a fifth of a second the body falls asleep and stops exactly.
  float _linearSleepThreshold = 0.1f;   // m/s
  float _angularSleepThreshold = 0.1f;  // rad/s

 private:
  void CreateBody();
  void DestroyBody();

  BodyId body_ = 0;
  PhysicsScene* physics_ = nullptr;  // the scene's, while body_ exists
};

}  // namespace dt
