// Bullet-backed rigid-body world for box colliders.
#include "platform/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <unordered_map>

namespace dt {
namespace {

// How long a body must stay below its sleep thresholds before it sleeps. Bullet's default (2 s)
// makes a die that looks still wait about 3 s before it reports zero velocity.
constexpr btScalar kDeactivationTime = 0.2f;

btVector3 ToBt(glm::vec3 v) {
  return {v.x, v.y, v.z};
}
glm::vec3 ToGlm(const btVector3& v) {
  return {v.x(), v.y(), v.z()};
}
// Normalised first, so a quaternion that has drifted from unit length still gives a pure rotation.
// Bullet takes w last, while glm's constructor takes it first.
btQuaternion ToBt(glm::quat q) {
  q = glm::normalize(q);
  return {q.x, q.y, q.z, q.w};
}
glm::quat ToGlm(const btQuaternion& q) {
  return {q.w(), q.x(), q.y(), q.z()};
}

bool IsDynamic(const btRigidBody& body) {
  return !body.isStaticOrKinematicObject();
}

// Scales the whole vector, so the spin axis is kept: a speed of 10 with a limit of 7 is multiplied
// by 0.7.
void ClampAngularSpeed(btRigidBody& body, btScalar maxSpeed) {
  const btVector3 w = body.getAngularVelocity();
  const btScalar speed = w.length();
  if (speed > maxSpeed) body.setAngularVelocity(w * (maxSpeed / speed));
}

// Puts the smaller id in the high half, so (5, 2) and (2, 5) give the same key and unpacking it
// yields a < b.
std::uint64_t PairKey(BodyId x, BodyId y) {
  const BodyId lo = std::min(x, y);
  const BodyId hi = std::max(x, y);
  return (std::uint64_t{lo} << 32) | hi;
}

}  // namespace

BodyDef StaticBoxDef(glm::vec3 center, glm::vec3 halfExtents, glm::quat rotation) {
  BodyDef def;
  def.position = center;
  def.rotation = rotation;
  def.halfExtents = halfExtents;
  def.mass = 0.f;
  return def;
}

namespace {
// Bullet keeps a pool of contact manifolds and one of collision algorithms, one entry per pair
// of bodies whose bounds overlap (a resting die and the tray's floor, the two dice). Its defaults,
// 4,096 of each, take over 4 MB for every world, and every scene has one; the game's scenes hold
// two dice among a few static boxes, so a few dozen pairs at most. Should a scene ever have more,
// Bullet takes the further entries from the heap: slower, never wrong.
btDefaultCollisionConstructionInfo PoolSizes() {
  constexpr int kPairsAtOnce = 64;
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = kPairsAtOnce;
  info.m_defaultMaxCollisionAlgorithmPoolSize = kPairsAtOnce;
  return info;
}
}  // namespace

// Member order matters here: the Bullet world is declared after the dispatcher, broadphase and
// solver it points to, so it is destroyed before them.
struct PhysicsWorld::Impl {
  // Bullet's user pointer holds the address of this record, so it must not move while its body is
  // in the world. The rigid body is declared after the shape it points to and so is destroyed
  // first.
  struct Body {
    BodyId id = 0;
    float mass = 0.f;  // as created; kept while kinematic so SetKinematic(false) can restore it
    float maxAngularSpeed = 0.f;
    std::uint64_t userData = 0;
    btVector3 force{0, 0, 0};
    btVector3 torque{0, 0, 0};
    std::unique_ptr<btBoxShape> shape;
    std::unique_ptr<btRigidBody> rigid;
  };

  btDefaultCollisionConfiguration config{PoolSizes()};
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

  std::unordered_map<BodyId, std::unique_ptr<Body>> bodies;
  BodyId nextId = 1;
  std::vector<std::uint64_t> touching;          // sorted pair keys after the last step
  std::vector<std::uint64_t> previousTouching;  // the step before
  std::vector<ContactBegin> begun;

  // The bodies map is destroyed before the world, so each body has to leave the world here, while
  // both still exist.
  ~Impl() {
    for (auto& [id, body] : bodies) world.removeRigidBody(body->rigid.get());
  }

  // An unknown id, 0 included, stops a debug build; with asserts off it gives nullptr, which
  // callers must check.
  Body* Find(BodyId id) const {
    const auto it = bodies.find(id);
    assert(it != bodies.end() && "unknown physics body");
    return it == bodies.end() ? nullptr : it->second.get();
  }

  // Relies on each object in the world having come through CreateBody, which sets the user
  // pointer.
  static Body& Of(const btCollisionObject* object) {
    return *static_cast<Body*>(object->getUserPointer());
  }

  // Turns the stored forces and torques into velocity changes before the world steps. A force of 6
  // on a mass of 2 for 0.02 s adds 6 * 0.02 / 2 = 0.06 to the velocity.
  void ApplyAccumulated(btScalar dt) {
    btCollisionObjectArray& objects = world.getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i) {
      btRigidBody* rigid = btRigidBody::upcast(objects[i]);
      Body& body = Of(rigid);
      // Skipping unloaded bodies also keeps them asleep, since activate() below would wake them.
      if (body.force.isZero() && body.torque.isZero()) continue;
      if (IsDynamic(*rigid)) {
        rigid->setLinearVelocity(rigid->getLinearVelocity() +
                                 body.force * (dt * rigid->getInvMass()));
        rigid->setAngularVelocity(rigid->getAngularVelocity() +
                                  rigid->getInvInertiaTensorWorld() * (body.torque * dt));
        // Limited before the step as well as after it, so the step never moves the body with the
        // excess spin.
        ClampAngularSpeed(*rigid, body.maxAngularSpeed);
        rigid->activate();
      }
      // Cleared for static and kinematic bodies too, so ignored forces do not pile up over the
      // steps and hit a body when it turns dynamic.
      body.force.setZero();
      body.torque.setZero();
    }
  }

  // Contacts solved during the step can spin a body past its limit again, so the limit is applied
  // once more.
  void ClampAfterStep() {
    btCollisionObjectArray& objects = world.getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i) {
      btRigidBody* rigid = btRigidBody::upcast(objects[i]);
      if (IsDynamic(*rigid)) ClampAngularSpeed(*rigid, Of(rigid).maxAngularSpeed);
    }
  }

  // Finds new contacts by comparing this step's sorted pair keys with those of the step before.
  // Swapping the two lists reuses their memory.
  void CollectContactsBegun() {
    std::swap(touching, previousTouching);
    touching.clear();
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
      const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
      // A manifold exists as soon as two bounds overlap; only one with contact points means the
      // boxes touch.
      if (manifold->getNumContacts() == 0) continue;
      touching.push_back(PairKey(Of(manifold->getBody0()).id, Of(manifold->getBody1()).id));
    }
    // The walk below needs sorted keys, and a pair with more than one manifold must be reported
    // once.
    std::sort(touching.begin(), touching.end());
    touching.erase(std::unique(touching.begin(), touching.end()), touching.end());

    begun.clear();
    auto old = previousTouching.begin();
    // Both lists are sorted, so one forward pass is enough: with {10, 30} before and {10, 20, 30}
    // now, only 20 is new. Keys of destroyed bodies are passed over, and as ids are not reused
    // they cannot hide a new pair.
    for (const std::uint64_t key : touching) {
      while (old != previousTouching.end() && *old < key) ++old;
      if (old != previousTouching.end() && *old == key) continue;
      const auto a = static_cast<BodyId>(key >> 32);
      const auto b = static_cast<BodyId>(key & 0xffffffffu);
      begun.push_back({a, b, bodies.at(a)->userData, bodies.at(b)->userData});
    }
  }

  // Goes by manifolds, so it also wakes neighbours whose bounds merely overlap. Call it before
  // removing the body from the world, because removal discards its manifolds. Static and kinematic
  // neighbours are unaffected by activate().
  void WakeTouching(const btRigidBody* rigid) {
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
      btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
      const btCollisionObject* other = nullptr;
      if (manifold->getBody0() == rigid) other = manifold->getBody1();
      if (manifold->getBody1() == rigid) other = manifold->getBody0();
      if (other != nullptr) const_cast<btCollisionObject*>(other)->activate();
    }
  }
};

PhysicsWorld::PhysicsWorld(glm::vec3 gravity) : impl_(std::make_unique<Impl>()) {
  gDeactivationTime = kDeactivationTime;
  impl_->world.setGravity(ToBt(gravity));
  // These are starting capacities, not limits: a busier step grows the lists, and clear() keeps
  // the memory.
  impl_->touching.reserve(256);
  impl_->previousTouching.reserve(256);
  impl_->begun.reserve(64);
}

PhysicsWorld::~PhysicsWorld() = default;

BodyId PhysicsWorld::CreateBody(const BodyDef& def) {
  assert(def.mass >= 0.f && def.halfExtents.x > 0.f && def.halfExtents.y > 0.f &&
         def.halfExtents.z > 0.f);
  auto body = std::make_unique<Impl::Body>();
  body->id = impl_->nextId++;
  body->mass = def.mass;
  body->maxAngularSpeed = def.maxAngularSpeed;
  body->userData = def.userData;
  body->shape = std::make_unique<btBoxShape>(ToBt(def.halfExtents));

  const bool kinematic = def.kinematic;
  // Bullet treats mass 0 as immovable, which a kinematic body needs; the real mass stays in the
  // record for SetKinematic.
  const btScalar mass = kinematic ? 0.f : def.mass;
  btVector3 inertia(0, 0, 0);
  if (mass > 0.f) body->shape->calculateLocalInertia(mass, inertia);
  // No motion state is given, so poses are read from and written to the body's world transform
  // directly.
  btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, body->shape.get(), inertia);
  info.m_startWorldTransform = btTransform(ToBt(def.rotation), ToBt(def.position));
  info.m_friction = def.friction;
  info.m_restitution = def.restitution;
  info.m_linearSleepingThreshold = def.linearSleepThreshold;
  info.m_angularSleepingThreshold = def.angularSleepThreshold;
  body->rigid = std::make_unique<btRigidBody>(info);
  body->rigid->setUserPointer(body.get());
  if (kinematic) {
    body->rigid->setCollisionFlags(body->rigid->getCollisionFlags() |
                                   btCollisionObject::CF_KINEMATIC_OBJECT);
    body->rigid->setActivationState(DISABLE_DEACTIVATION);
  }
  // Added only once the flags are set, because addRigidBody picks the collision filter from them
  // and gives gravity to dynamic bodies only.
  impl_->world.addRigidBody(body->rigid.get());

  // Copied out first, since the move on the next line leaves the local pointer empty.
  const BodyId id = body->id;
  impl_->bodies.emplace(id, std::move(body));
  return id;
}

void PhysicsWorld::DestroyBody(BodyId id) {
  if (id == 0) return;
  Impl::Body* body = impl_->Find(id);
  if (body == nullptr) return;
  // Neighbours are woken while the manifolds still exist, and the body leaves the world before
  // erase frees it.
  impl_->WakeTouching(body->rigid.get());
  impl_->world.removeRigidBody(body->rigid.get());
  impl_->bodies.erase(id);
}

void PhysicsWorld::SetPose(BodyId id, glm::vec3 position, glm::quat rotation) {
  Impl::Body* body = impl_->Find(id);
  if (body == nullptr) return;
  btRigidBody& rigid = *body->rigid;
  const btTransform pose(ToBt(rotation), ToBt(position));
  rigid.setWorldTransform(pose);
  rigid.setInterpolationWorldTransform(pose);  // a kinematic body derives no velocity from it
  // The world-space inertia depends on orientation, and the broadphase bounds on the whole pose;
  // both are refreshed now rather than left stale until the next step.
  rigid.updateInertiaTensor();
  impl_->world.updateSingleAabb(&rigid);
  rigid.activate();
}

void PhysicsWorld::SetRotation(BodyId id, glm::quat rotation) {
  Impl::Body* body = impl_->Find(id);
  if (body == nullptr) return;
  btRigidBody& rigid = *body->rigid;
  // Starts from the current transform so that the position survives the change of rotation.
  btTransform pose = rigid.getWorldTransform();
  pose.setRotation(ToBt(rotation));
  rigid.setWorldTransform(pose);
  rigid.setInterpolationWorldTransform(pose);
  rigid.updateInertiaTensor();
  impl_->world.updateSingleAabb(&rigid);
}

glm::vec3 PhysicsWorld::Position(BodyId id) const {
  const Impl::Body* body = impl_->Find(id);
  return body ? ToGlm(body->rigid->getWorldTransform().getOrigin()) : glm::vec3(0.f);
}

glm::quat PhysicsWorld::Rotation(BodyId id) const {
  const Impl::Body* body = impl_->Find(id);
  return body ? ToGlm(body->rigid->getWorldTransform().getRotation()) : glm::quat(1, 0, 0, 0);
}

glm::vec3 PhysicsWorld::LinearVelocity(BodyId id) const {
  const Impl::Body* body = impl_->Find(id);
  return body ? ToGlm(body->rigid->getLinearVelocity()) : glm::vec3(0.f);
}

void PhysicsWorld::SetLinearVelocity(BodyId id, glm::vec3 velocity) {
  Impl::Body* body = impl_->Find(id);
  if (body == nullptr || !IsDynamic(*body->rigid)) return;
  body->rigid->setLinearVelocity(ToBt(velocity));
  body->rigid->activate();
}

glm::vec3 PhysicsWorld::AngularVelocity(BodyId id) const {
  const Impl::Body* body = impl_->Find(id);
  return body ? ToGlm(body->rigid->getAngularVelocity()) : glm::vec3(0.f);
}

// Calls add up: two forces of 3 act as one of 6. A sleeping body wakes in the next Step, not here.
void PhysicsWorld::AddForce(BodyId id, glm::vec3 force) {
  if (Impl::Body* body = impl_->Find(id)) body->force += ToBt(force);
}

void PhysicsWorld::AddTorque(BodyId id, glm::vec3 torque) {
  if (Impl::Body* body = impl_->Find(id)) body->torque += ToBt(torque);
}

void PhysicsWorld::SetKinematic(BodyId id, bool kinematic) {
  Impl::Body* body = impl_->Find(id);
  // Asking for the state the body already has returns early, so its velocities are not zeroed.
  if (body == nullptr || IsKinematic(id) == kinematic) return;
  btRigidBody& rigid = *body->rigid;
  // Re-adding the body refreshes its collision filter: kinematic and static bodies skip each
  // other, dynamic ones collide with everything.
  impl_->WakeTouching(&rigid);
  impl_->world.removeRigidBody(&rigid);
  if (kinematic) {
    rigid.setMassProps(0.f, btVector3(0, 0, 0));
    rigid.setCollisionFlags(rigid.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    rigid.forceActivationState(DISABLE_DEACTIVATION);
  } else {
    btVector3 inertia(0, 0, 0);
    // A body created with mass 0 keeps zero inertia and becomes static instead of dynamic.
    if (body->mass > 0.f) body->shape->calculateLocalInertia(body->mass, inertia);
    rigid.setMassProps(body->mass, inertia);
    rigid.setCollisionFlags(rigid.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    // Has to be forced: the plain setter does not leave DISABLE_DEACTIVATION, and the body could
    // then never sleep.
    rigid.forceActivationState(ACTIVE_TAG);
    rigid.setDeactivationTime(0.f);
  }
  rigid.setLinearVelocity(btVector3(0, 0, 0));
  rigid.setAngularVelocity(btVector3(0, 0, 0));
  // Matches the interpolation pose to the current one, so no velocity is derived from an old
  // difference.
  rigid.setInterpolationWorldTransform(rigid.getWorldTransform());
  rigid.updateInertiaTensor();
  impl_->world.addRigidBody(&rigid);
}

bool PhysicsWorld::IsKinematic(BodyId id) const {
  const Impl::Body* body = impl_->Find(id);
  return body != nullptr && body->rigid->isKinematicObject();
}

bool PhysicsWorld::IsSleeping(BodyId id) const {
  const Impl::Body* body = impl_->Find(id);
  if (body == nullptr) return true;
  // Tested before the static case, because Bullet also flags a kinematic body as static for its
  // zero mass.
  if (body->rigid->isKinematicObject()) return false;
  if (body->rigid->isStaticObject()) return true;
  return body->rigid->getActivationState() == ISLAND_SLEEPING;
}

// The order matters: forces must be in the velocities before the world moves, and contacts are
// read from the manifolds that the step leaves behind.
void PhysicsWorld::Step(float dt) {
  assert(dt > 0.f);
  impl_->ApplyAccumulated(dt);
  // maxSubSteps 0: exactly one step of dt, so a force meant for one step is neither dropped
  // nor applied twice.
  impl_->world.stepSimulation(dt, 0);
  impl_->ClampAfterStep();
  impl_->CollectContactsBegun();
}

// Returns the internal list, which the next Step clears and refills; copy it to keep the events
// longer.
const std::vector<ContactBegin>& PhysicsWorld::ContactsBegun() const {
  return impl_->begun;
}

}  // namespace dt
