/*
 * Keeps a list of entries that tie world bodies to scene objects and remembers the pose each pair
 * last agreed on. Comparing a transform with that remembered pose is how a step tells a move by
 * game code from one made by the simulation. Contacts are gathered as weak references before
 * callbacks run, because callbacks can change the scene.
 */
#include "platform/PhysicsScene.h"

#include <algorithm>
#include <exception>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Log.h"

namespace dt {

PhysicsScene::PhysicsScene() : world_(kGravity) {
  entries_.reserve(32);
  begun_.reserve(16);
}

PhysicsScene::~PhysicsScene() = default;

BodyId PhysicsScene::Add(BodyDef def, GameObject& object, bool useGravity) {
  Entry entry;
  // Held as a plain pointer that every Step dereferences, so the body has to be removed before its
  // object is destroyed.
  entry.object = &object;
  entry.position = object.transform().Position();
  entry.rotation = object.transform().Rotation();
  entry.isStatic = def.mass <= 0.f;
  if (!useGravity && !entry.isStatic) entry.cancelledGravityMass = def.mass;
  def.position = entry.position;
  def.rotation = entry.rotation;
  entry.id = world_.CreateBody(def);
  entries_.push_back(entry);
  return entry.id;
}

void PhysicsScene::Remove(BodyId id) {
  auto it =
      std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.id == id; });
  // Returning here keeps unknown ids away from DestroyBody, whose lookup asserts on them.
  if (it == entries_.end()) return;
  entries_.erase(it);
  world_.DestroyBody(id);
}

PhysicsScene::Entry* PhysicsScene::Find(BodyId id) {
  for (Entry& e : entries_)
    if (e.id == id) return &e;
  return nullptr;
}

void PhysicsScene::Step(float dt) {
  PushMovedTransforms();
  world_.Step(dt);
  PullDynamicBodies();
  DispatchContacts();
}

void PhysicsScene::PushMovedTransforms() {
  for (Entry& e : entries_) {
    const glm::vec3 position = e.object->transform().Position();
    const glm::quat rotation = e.object->transform().Rotation();
    if (position != e.position) {
      world_.SetPose(e.id, position, rotation);
    } else if (rotation != e.rotation) {
      // Code that only turns a body (steering) keeps its motion and lets it fall asleep.
      world_.SetRotation(e.id, rotation);
    }
    e.position = position;
    e.rotation = rotation;
    // Sleeping bodies are skipped because an applied force would wake them every step and they
    // would never rest. A mass of 2 gets 19.62 upward, exactly its weight.
    if (e.cancelledGravityMass > 0.f && !world_.IsKinematic(e.id) && !world_.IsSleeping(e.id))
      world_.AddForce(e.id, -kGravity * e.cancelledGravityMass);
  }
}

void PhysicsScene::PullDynamicBodies() {
  for (Entry& e : entries_) {
    // Static and kinematic bodies follow their transforms, so nothing is read back for them.
    if (e.isStatic || world_.IsKinematic(e.id)) continue;
    Transform& transform = e.object->transform();
    transform.SetPosition(world_.Position(e.id));
    transform.SetRotation(world_.Rotation(e.id));
    // Kept as read back, so only a later change by game code counts as a move.
    e.position = transform.Position();
    e.rotation = transform.Rotation();
  }
}

void PhysicsScene::DispatchContacts() {
  // Collected first: a callback may deactivate objects and so remove bodies.
  begun_.clear();
  for (const ContactBegin& contact : world_.ContactsBegun()) {
    Entry* a = Find(contact.a);
    Entry* b = Find(contact.b);
    // A body created directly through World() has no entry here and is left out.
    if (a && b) begun_.emplace_back(a->object, b->object);
  }
  auto notify = [](GameObject& object, GameObject& other) {
    const Collision collision{&other};
    // Index loop: a callback may add components to its object.
    for (std::size_t i = 0; i < object.Components().size(); ++i) {
      // Caught per component, so one failing callback doesn't keep the others from being told.
      try {
        object.Components()[i]->OnCollisionEnter(collision);
      } catch (const std::exception& e) {
        Log::UnhandledError(e.what());
      }
    }
  };
  for (auto& [a, b] : begun_) {
    // Tested again before each call, since the first callback may have destroyed either object.
    if (a && b) notify(*a, *b);
    if (a && b) notify(*b, *a);
  }
  begun_.clear();
}

}  // namespace dt
