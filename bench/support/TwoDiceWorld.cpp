/*
 * Rebuilds two dice and their tray from a loaded level as bare physics bodies and throws them. The
 * constructor creates the static walls and stores a body definition for each die; Throw makes the
 * dice bodies from these, Step advances the world, and Landed tells when to stop. Call Throw
 * before the first Step, and again for each new throw.
 */
#include "support/TwoDiceWorld.h"

#include <climits>
#include <stdexcept>

#include "dice/DiceCube.h"
#include "platform/BoxCollider.h"
#include "platform/GameObject.h"
#include "platform/PhysicsScene.h"
#include "platform/RigidBody.h"
#include "platform/Scene.h"
#include "platform/Time.h"

namespace dt {
namespace {

// WaitForDiceStop reads a die however it lies after this many physics steps.
constexpr int kStopLimitSteps =
    static_cast<int>(DiceCube::kStopTimeLimit / Time::kDefaultFixedDeltaTime);

BodyDef DieDef(const DiceCube& die) {
  const RigidBody& rb = *die._rb;
  BodyDef def;
  def.halfExtents = rb._halfExtents;
  def.mass = rb._mass;
  def.friction = rb._friction;
  def.restitution = rb._restitution;
  def.maxAngularSpeed = rb._maxAngularVelocity;
  def.linearSleepThreshold = rb._linearSleepThreshold;
  def.angularSleepThreshold = rb._angularSleepThreshold;
  // Where SetupDice puts it: two units above the rest point, upright.
  const Transform& transform = die.transform();
  // The lift is added in the parent's space and then taken to world space. With a parent moved by
  // (0, 3, 0) and a local position of (1, 0, 0), the die starts at (1, 5, 0).
  const glm::vec3 local = transform.LocalPosition() + glm::vec3(0.f, 2.f, 0.f);
  const Transform* parent = transform.Parent();
  def.position = parent ? glm::vec3(parent->LocalToWorld() * glm::vec4(local, 1.f)) : local;
  return def;
}

}  // namespace

TwoDiceWorld::TwoDiceWorld(const Scene& level, std::uint32_t seed)
    : world_(PhysicsScene::kGravity), random_(seed) {
  const std::vector<DiceCube*> dice = level.FindObjectsOfType<DiceCube>(true);
  if (dice.size() < 2) throw std::runtime_error("the level has fewer than two dice");
  // The first die's parent stands for the tray of both.
  const GameObject* tray = dice[0]->gameObject().Parent();
  if (!tray) throw std::runtime_error("the dice are not in a tray");
  for (const BoxCollider* collider : tray->GetComponentsInChildren<BoxCollider>()) {
    BodyDef def = StaticBoxDef(collider->transform().Position(), collider->_halfExtents,
                               collider->transform().Rotation());
    def.friction = collider->_friction;
    def.restitution = collider->_restitution;
    walls_.push_back(world_.CreateBody(def));
  }
  for (std::size_t i = 0; i < dice_.size(); ++i) dice_[i].def = DieDef(*dice[i]);
}

void TwoDiceWorld::Throw() {
  std::uniform_int_distribution<int> spin(INT_MIN, INT_MAX - 1);
  for (Die& die : dice_) {
    world_.DestroyBody(die.body);
    die.body = world_.CreateBody(die.def);
    world_.AddForce(die.body, glm::vec3(0.f, 500.f, 0.f));
    // Drawn in separate statements because the evaluation order of function arguments is
    // unspecified, and the same seed should give the same axes.
    const int a = spin(random_);
    const int b = spin(random_);
    const int c = spin(random_);
    world_.AddTorque(
        die.body, glm::vec3(static_cast<float>(a), static_cast<float>(b), static_cast<float>(c)));
  }
  steps_ = 0;
}

void TwoDiceWorld::Step() {
  world_.Step(Time::kDefaultFixedDeltaTime);
  ++steps_;
}

bool TwoDiceWorld::Landed() const {
  // The launch force acts in the first step: until then the dice still lie still.
  if (steps_ == 0) return false;
  // Ends a throw whose dice never come to rest, so a loop on Landed finishes.
  if (steps_ > kStopLimitSteps) return true;
  // The comparison with zero is exact, so a die that still creeps counts as moving.
  for (const Die& die : dice_)
    if (world_.LinearVelocity(die.body) != glm::vec3(0.f)) return false;
  return true;
}

}  // namespace dt
