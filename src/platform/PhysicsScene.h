#pragma once
// The physics of one scene: a rigid-body world whose bodies belong to scene objects, kept in
// step with their transforms, and the contact callbacks that follow each physics step.
//
// Each fixed step, in order: poses that game code wrote into a transform since the last step
// reach the body (a new position teleports it, a new rotation alone is set keeping velocities
// and sleep), the world advances one step, objects of dynamic bodies take their bodies' poses,
// and for every pair of bodies that began touching, OnCollisionEnter runs on every component of
// both objects.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "platform/Collision.h"
#include "platform/PhysicsWorld.h"
#include "platform/Ref.h"

namespace dt {

class GameObject;

class PhysicsScene {
 public:
  static constexpr glm::vec3 kGravity{0.f, -9.81f, 0.f};

  PhysicsScene();
  ~PhysicsScene();
  PhysicsScene(const PhysicsScene&) = delete;
  PhysicsScene& operator=(const PhysicsScene&) = delete;

  // Makes a body for the object at the object's current world pose (def's own pose is
  // ignored). A dynamic body without gravity has it cancelled every step while it is awake.
  [[nodiscard]] BodyId Add(BodyDef def, GameObject& object, bool useGravity = true);
  // Removing 0 or a body that is gone does nothing.
  void Remove(BodyId id);

  [[nodiscard]] PhysicsWorld& World() { return world_; }
  [[nodiscard]] const PhysicsWorld& World() const { return world_; }
  [[nodiscard]] int BodyCount() const { return static_cast<int>(entries_.size()); }

  void Step(float dt);

 private:
  struct Entry {
    BodyId id = 0;
    GameObject* object = nullptr;
    bool isStatic = false;
    float cancelledGravityMass = 0.f;  // the mass whose weight is cancelled; 0 = normal gravity
    glm::vec3 position{0.f};           // the object's world pose as last synced
    glm::quat rotation{1.f, 0.f, 0.f, 0.f};
  };

  void PushMovedTransforms();
  void PullDynamicBodies();
  void DispatchContacts();
  Entry* Find(BodyId id);

  PhysicsWorld world_;
  std::vector<Entry> entries_;
  std::vector<std::pair<Ref<GameObject>, Ref<GameObject>>> begun_;  // reused every step
};

}  // namespace dt
