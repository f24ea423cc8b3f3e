#pragma once
// Rigid-body physics for boxes (dice, trays): bodies behind integer handles, one exact step per
// call, continuous forces for the next step only, and contact-begin events.
//
// Behaviour worth knowing:
// - Bodies go to sleep after 0.2 s below their sleep thresholds, and on that step both their
//   velocities become exactly zero, so "velocity == 0" is a reliable "has stopped" test. The
//   0.2 s is a process-wide setting of the physics library, set by every world's constructor.
// - Friction and restitution of a contact are the products of both bodies' values.
// - Angular speed never exceeds a body's maxAngularSpeed after a force/torque is applied or a
//   step is taken; this keeps huge launch torques from tunnelling dice through each other.
// - Same inputs give the same outputs on one machine.

#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <vector>

namespace dt {

using BodyId = std::uint32_t;  // 0 means "no body"; ids are never reused within a world

struct BodyDef {
  glm::vec3 position{0.f};
  glm::quat rotation{1.f, 0.f, 0.f, 0.f};
  glm::vec3 halfExtents{0.5f};  // the body's box collider
  float mass = 1.f;             // 0 = static
  bool kinematic = false;       // moved only by SetPose; pushes dynamic bodies, ignores forces
  float friction = 0.5f;
  float restitution = 0.3f;
  float linearSleepThreshold = 0.1f;   // m/s
  float angularSleepThreshold = 0.1f;  // rad/s
  float maxAngularSpeed = 7.f;         // rad/s
  std::uint64_t userData = 0;          // handed back in contact events
};

// A fixed box (mass 0), e.g. a tray floor or wall.
[[nodiscard]] BodyDef StaticBoxDef(glm::vec3 center, glm::vec3 halfExtents,
                                   glm::quat rotation = glm::quat(1.f, 0.f, 0.f, 0.f));

// Two bodies whose colliders started touching in the last step; a < b.
struct ContactBegin {
  BodyId a = 0;
  BodyId b = 0;
  std::uint64_t userDataA = 0;
  std::uint64_t userDataB = 0;
};

class PhysicsWorld {
 public:
  explicit PhysicsWorld(glm::vec3 gravity = {0.f, -9.81f, 0.f});
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  [[nodiscard]] BodyId CreateBody(const BodyDef& def);
  // Wakes the bodies that touched it, so nothing stays floating. Destroying 0 does nothing.
  void DestroyBody(BodyId id);

  // Teleports the body (no velocity is derived from the jump, also for kinematic bodies) and
  // wakes it. Velocities are kept.
  void SetPose(BodyId id, glm::vec3 position, glm::quat rotation);
  // Overwrites the orientation, keeping position and velocities. Does not wake a sleeping body,
  // so calling it every frame does not keep a die from coming to rest.
  void SetRotation(BodyId id, glm::quat rotation);
  [[nodiscard]] glm::vec3 Position(BodyId id) const;
  [[nodiscard]] glm::quat Rotation(BodyId id) const;

  [[nodiscard]] glm::vec3 LinearVelocity(BodyId id) const;
  // Wakes the body. Ignored for static and kinematic bodies.
  void SetLinearVelocity(BodyId id, glm::vec3 velocity);
  [[nodiscard]] glm::vec3 AngularVelocity(BodyId id) const;

  // Accumulated and applied at the start of the next Step only, as the velocity change
  // force * dt / mass (torque: through the inverse inertia), then cleared. Wakes the body.
  // Ignored for static and kinematic bodies.
  void AddForce(BodyId id, glm::vec3 force);
  void AddTorque(BodyId id, glm::vec3 torque);

  // Switching either way zeroes both velocities. A body created with mass 0 turns static.
  void SetKinematic(BodyId id, bool kinematic);
  [[nodiscard]] bool IsKinematic(BodyId id) const;
  // Static bodies count as sleeping; kinematic ones never sleep.
  [[nodiscard]] bool IsSleeping(BodyId id) const;

  // Advances exactly one step of dt seconds (no substepping).
  void Step(float dt);
  // The pairs that started touching during the last Step.
  [[nodiscard]] const std::vector<ContactBegin>& ContactsBegun() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace dt
