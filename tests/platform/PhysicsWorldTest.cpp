// Tests for the rigid-body world: resting, one-step forces, spin caps, kinematic switching,
// contact-begin events, stacking, destruction and determinism.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <glm/geometric.hpp>

#include "platform/PhysicsWorld.h"

namespace dt {
namespace {

// Each test builds a small scene on a shared floor, advances it in fixed steps of 0.02 seconds and
// reads the state back by body id. Forces and torques are queued before a step and used up by it,
// and contact events are read after each step. Expected values are mostly worked out by hand from
// unit boxes of mass 1 under a gravity of 9.81.
constexpr float kDt = 1.f / 50.f;
// 4 seconds at 50 steps each; it has to change together with kDt.
constexpr int kStepsIn4s = 200;

// Exact zero is intended: a resting body has its velocities set to zero, not merely made small. A
// new body that has not been stepped also passes, so step before asking.
bool Stopped(const PhysicsWorld& world, BodyId id) {
  return world.LinearVelocity(id) == glm::vec3(0.f) && world.AngularVelocity(id) == glm::vec3(0.f);
}

// A world with a 20×20 floor whose top face is at y = 0.
class PhysicsWorldTest : public ::testing::Test {
 protected:
  // Must stay declared before floor_, whose initialiser creates a body in this world.
  PhysicsWorld world_;
  BodyId floor_ = world_.CreateBody(StaticBoxDef({0.f, -0.5f, 0.f}, {10.f, 0.5f, 10.f}));

  BodyId Box(glm::vec3 position) {
    // The defaults give a unit cube and the position is its centre, so y = 0.5 puts it exactly on
    // the floor.
    BodyDef def;
    def.position = position;
    return world_.CreateBody(def);
  }

  // Steps until the body stops; returns the number of steps or -1 after `limit` steps.
  int StepUntilStopped(BodyId id, int limit) {
    // Counting from 1 keeps 0 out of the results, so callers can test for success with a value
    // above 0.
    for (int step = 1; step <= limit; ++step) {
      world_.Step(kDt);
      if (Stopped(world_, id)) return step;
    }
    return -1;
  }
};

TEST_F(PhysicsWorldTest, DroppedBoxComesToExactRestOnTheFloorWithin4s) {
  BodyDef def;
  def.position = {0.3f, 2.5f, -0.2f};
  def.rotation = glm::normalize(glm::quat(0.9f, 0.3f, 0.2f, 0.1f));
  const BodyId box = world_.CreateBody(def);

  ASSERT_GT(StepUntilStopped(box, kStepsIn4s), 0);
  EXPECT_TRUE(world_.IsSleeping(box));
  // A centre near 0.5 means the box lies on a face; balanced on an edge it would be at about 0.71.
  EXPECT_NEAR(world_.Position(box).y, 0.5f, 0.05f);
}

TEST_F(PhysicsWorldTest, BoxSetDownOnTheFloorStopsAfterAboutAFifthOfASecond) {
  const BodyId box = Box({0.f, 0.5f, 0.f});
  const int steps = StepUntilStopped(box, kStepsIn4s);
  // The bounds mean 0.12 to 0.3 seconds: rest must come neither at once nor late.
  EXPECT_GT(steps, 5);
  EXPECT_LE(steps, 15);
}

TEST_F(PhysicsWorldTest, EachStepAdvancesExactlyDt) {
  // High enough to stay clear of the floor: 50 steps fall 9.81 * 0.0004 * 1275, about 5 units.
  const BodyId box = Box({0.f, 50.f, 0.f});
  for (int step = 0; step < 50; ++step) world_.Step(kDt);
  EXPECT_NEAR(world_.LinearVelocity(box).y, -9.81f, 1e-3f);
  // Velocity first, then position: the body falls g * dt^2 * n(n+1)/2.
  EXPECT_NEAR(world_.Position(box).y, 50.f - 9.81f * kDt * kDt * 50 * 51 / 2, 1e-3f);
}

TEST_F(PhysicsWorldTest, OneStepForceChangesVelocityByForceTimesDtOnce) {
  const BodyId pushed = Box({-5.f, 8.f, 0.f});
  // The second box feels gravity alone, so subtracting its velocity leaves just the effect of the
  // force.
  const BodyId free = Box({5.f, 8.f, 0.f});

  world_.AddForce(pushed, {0.f, 500.f, 0.f});
  world_.Step(kDt);
  const float gain = world_.LinearVelocity(pushed).y - world_.LinearVelocity(free).y;
  EXPECT_NEAR(gain, 500.f * kDt, 1e-4f);

  for (int step = 0; step < 5; ++step) {
    world_.Step(kDt);
    EXPECT_NEAR(world_.LinearVelocity(pushed).y - world_.LinearVelocity(free).y, gain, 1e-4f)
        << "the force was applied again on step " << step + 2;
  }
}

TEST_F(PhysicsWorldTest, ForcesAddedBeforeOneStepAccumulateAndScaleWithMass) {
  BodyDef heavy;
  heavy.position = {0.f, 8.f, 0.f};
  heavy.mass = 4.f;
  const BodyId body = world_.CreateBody(heavy);

  world_.AddForce(body, {100.f, 0.f, 0.f});
  world_.AddForce(body, {100.f, 0.f, 0.f});
  world_.Step(kDt);
  // Both forces count: 200 * 0.02 / 4 = 1 unit per second.
  EXPECT_NEAR(world_.LinearVelocity(body).x, 200.f * kDt / 4.f, 1e-5f);
}

TEST_F(PhysicsWorldTest, OneStepTorqueActsThroughInverseInertiaOnce) {
  // A unit cube of mass 1 has inertia 1/6 about every axis.
  const BodyId box = Box({0.f, 8.f, 0.f});
  world_.AddTorque(box, {0.f, 0.5f, 0.f});
  world_.Step(kDt);
  EXPECT_NEAR(world_.AngularVelocity(box).y, 0.5f * 6.f * kDt, 1e-5f);
  // The second step gets no torque, so the spin must stay at 0.5 * 6 * 0.02 = 0.06.
  world_.Step(kDt);
  EXPECT_NEAR(world_.AngularVelocity(box).y, 0.5f * 6.f * kDt, 1e-5f);
}

TEST_F(PhysicsWorldTest, HugeLaunchTorqueIsCappedAndDiceStayInPlace) {
  // Dice launched side by side with the largest torques a throw produces, in every sign mix.
  constexpr float kHuge = 2.1e9f;
  std::array<BodyId, 8> dice{};
  for (int i = 0; i < 8; ++i) {
    // Two rows of four unit cubes with gaps of 0.05, so they start close together without
    // overlapping.
    dice[i] = Box({(i % 4) * 1.05f - 1.5f, 1.f + (i / 4) * 1.05f, 0.f});
    // The three low bits of i pick the signs, so eight dice cover all eight mixes: i = 5 gives
    // (-1, 1, -1).
    const glm::vec3 sign((i & 1) ? -1.f : 1.f, (i & 2) ? -1.f : 1.f, (i & 4) ? -1.f : 1.f);
    world_.AddForce(dice[i], {0.f, 500.f, 0.f});
    world_.AddTorque(dice[i], kHuge * sign);
  }

  for (int step = 0; step < kStepsIn4s; ++step) {
    world_.Step(kDt);
    for (const BodyId die : dice) {
      ASSERT_LE(glm::length(world_.AngularVelocity(die)), 7.f + 1e-3f) << "step " << step;
      const glm::vec3 p = world_.Position(die);
      // Written as what must hold, so a NaN position fails too, since every comparison with NaN is
      // false.
      ASSERT_TRUE(std::abs(p.x) < 15.f && p.y > -1.f && p.y < 15.f && std::abs(p.z) < 15.f)
          << "die left the scene at step " << step << ": " << p.x << " " << p.y << " " << p.z;
    }
  }
}

TEST_F(PhysicsWorldTest, HugeTorqueTurnsTheBodyNoFasterThanTheCapInItsFirstStep) {
  const BodyId box = Box({0.f, 8.f, 0.f});
  world_.AddTorque(box, glm::vec3(2.1e9f, -2.1e9f, 2.1e9f));
  world_.Step(kDt);
  // 7 * 0.02 = 0.14 radians. The spin has to be capped before it turns the body; capping it
  // afterwards would let the first step turn it by the uncapped amount.
  EXPECT_LE(glm::angle(world_.Rotation(box)), 7.f * kDt + 1e-3f);
}

TEST_F(PhysicsWorldTest, AngularSpeedCapFollowsTheBodysLimit) {
  BodyDef def;
  def.position = {0.f, 8.f, 0.f};
  def.maxAngularSpeed = 30.f;
  const BodyId fast = world_.CreateBody(def);
  world_.AddTorque(fast, {1e6f, 0.f, 0.f});
  world_.Step(kDt);
  // Uncapped, the spin would be 1e6 * 6 * 0.02 = 120000. It must reach the body's own limit of 30,
  // not the 7 that other bodies get.
  EXPECT_NEAR(glm::length(world_.AngularVelocity(fast)), 30.f, 1e-3f);
}

TEST_F(PhysicsWorldTest, KinematicBodyHoldsUntilSwitchedToDynamic) {
  BodyDef def;
  def.position = {0.f, 5.f, 0.f};
  def.kinematic = true;
  const BodyId body = world_.CreateBody(def);
  // This force must be dropped, not stored: kept until the switch to dynamic, it would add 10
  // units per second upwards and break the falling checks below.
  world_.AddForce(body, {0.f, 500.f, 0.f});

  for (int step = 0; step < 50; ++step) world_.Step(kDt);
  EXPECT_TRUE(world_.IsKinematic(body));
  EXPECT_FALSE(world_.IsSleeping(body));
  EXPECT_EQ(world_.Position(body), glm::vec3(0.f, 5.f, 0.f));

  world_.SetPose(body, {1.f, 6.f, 0.f}, glm::quat(1, 0, 0, 0));
  world_.Step(kDt);
  EXPECT_EQ(world_.Position(body), glm::vec3(1.f, 6.f, 0.f));
  EXPECT_EQ(world_.LinearVelocity(body), glm::vec3(0.f)) << "a teleport is not a motion";

  world_.SetKinematic(body, false);
  EXPECT_FALSE(world_.IsKinematic(body));
  for (int step = 0; step < 10; ++step) world_.Step(kDt);
  // Ten steps of free fall from y = 6 drop 9.81 * 0.0004 * 55 = 0.22 and reach a speed of 1.96.
  EXPECT_LT(world_.Position(body).y, 5.9f);
  EXPECT_LT(world_.LinearVelocity(body).y, -1.f);

  world_.SetKinematic(body, true);
  // The body was falling when it was switched back, so staying exactly here shows that its old
  // velocity no longer moves it.
  const glm::vec3 held = world_.Position(body);
  for (int step = 0; step < 10; ++step) world_.Step(kDt);
  EXPECT_EQ(world_.Position(body), held);
}

TEST_F(PhysicsWorldTest, KinematicBodyPushesDynamicOnesButIgnoresStatic) {
  BodyDef paddle;
  paddle.position = {0.f, 0.5f, 0.f};
  paddle.halfExtents = {0.5f, 0.5f, 2.f};
  paddle.kinematic = true;
  const BodyId kinematic = world_.CreateBody(paddle);
  const BodyId box = Box({1.6f, 0.5f, 0.f});

  for (int step = 1; step <= 50; ++step) {
    // The paddle advances 2 units per second and closes the gap of 0.6 after 15 steps. It ends
    // with its front face at x = 2.5, while a box left alone would still be at 1.6.
    world_.SetPose(kinematic, {step * 0.04f, 0.5f, 0.f}, glm::quat(1, 0, 0, 0));
    world_.Step(kDt);
  }
  EXPECT_GT(world_.Position(box).x, 2.f);
}

TEST_F(PhysicsWorldTest, ContactBeginIsReportedOnceWhenABoxLandsNotWhileResting) {
  BodyDef def;
  def.position = {0.f, 1.5f, 0.f};
  // Without bounce the box does not leave the floor again, so a second begin would be an error.
  def.restitution = 0.f;
  def.userData = 42;
  const BodyId box = world_.CreateBody(def);

  int begins = 0;
  for (int step = 0; step < kStepsIn4s; ++step) {
    world_.Step(kDt);
    // The list has to be read after each step. A total of one also shows that an event is not
    // carried over to the next step.
    for (const ContactBegin& contact : world_.ContactsBegun()) {
      ++begins;
      EXPECT_EQ(contact.a, floor_);
      EXPECT_EQ(contact.b, box);
      EXPECT_EQ(contact.userDataA, 0u);
      EXPECT_EQ(contact.userDataB, 42u);
      EXPECT_LT(world_.Position(box).y, 0.6f) << "reported before touching";
    }
  }
  EXPECT_EQ(begins, 1);
  EXPECT_TRUE(world_.IsSleeping(box));
}

TEST_F(PhysicsWorldTest, BoxesStackAndBothComeToRest) {
  const BodyId bottom = Box({0.f, 0.5f, 0.f});
  const BodyId top = Box({0.1f, 1.6f, 0.f});

  int contactPairs = 0;
  for (int step = 0; step < kStepsIn4s; ++step) {
    world_.Step(kDt);
    contactPairs += static_cast<int>(world_.ContactsBegun().size());
  }
  EXPECT_TRUE(Stopped(world_, bottom));
  EXPECT_TRUE(Stopped(world_, top));
  EXPECT_NEAR(world_.Position(bottom).y, 0.5f, 0.05f);
  // The lower box reaches up to y = 1, and half a box more puts this centre at 1.5.
  EXPECT_NEAR(world_.Position(top).y, 1.5f, 0.05f);
  EXPECT_EQ(contactPairs, 2);  // floor-bottom and bottom-top
}

TEST_F(PhysicsWorldTest, DestroyedBodyIsGoneAndWhatItHeldFalls) {
  const BodyId bottom = Box({0.f, 0.5f, 0.f});
  const BodyId top = Box({0.f, 1.5f, 0.f});
  for (int step = 0; step < kStepsIn4s; ++step) world_.Step(kDt);
  // The upper box must be asleep first, otherwise its fall would not show that removing its
  // support wakes it.
  ASSERT_TRUE(world_.IsSleeping(top));

  world_.DestroyBody(bottom);
  // Destroying id 0 must be accepted and leave the other bodies as they are.
  world_.DestroyBody(0);
  const BodyId replacement = Box({5.f, 0.5f, 0.f});
  // An id is not handed out again right away, so an old copy of it does not name the new box.
  EXPECT_NE(replacement, bottom);

  for (int step = 0; step < kStepsIn4s; ++step) world_.Step(kDt);
  EXPECT_NEAR(world_.Position(top).y, 0.5f, 0.05f);
  EXPECT_TRUE(Stopped(world_, top));
}

TEST_F(PhysicsWorldTest, SetRotationKeepsVelocitiesAndDoesNotWake) {
  const BodyId box = Box({0.f, 8.f, 0.f});
  world_.SetLinearVelocity(box, {1.f, 2.f, 3.f});
  world_.AddTorque(box, {0.f, 0.5f, 0.f});
  world_.Step(kDt);
  const glm::vec3 position = world_.Position(box);
  const glm::vec3 linear = world_.LinearVelocity(box);
  const glm::vec3 angular = world_.AngularVelocity(box);

  const glm::quat turned = glm::angleAxis(0.7f, glm::vec3(0.f, 0.f, 1.f));
  world_.SetRotation(box, turned);
  EXPECT_EQ(world_.LinearVelocity(box), linear);
  EXPECT_EQ(world_.AngularVelocity(box), angular);
  // Components are compared directly, so unlike an angle test this would reject the negated
  // quaternion.
  EXPECT_LT(glm::length(world_.Rotation(box) - turned), 1e-5f);
  EXPECT_EQ(world_.Position(box), position);

  const BodyId resting = Box({3.f, 0.5f, 0.f});
  ASSERT_GT(StepUntilStopped(resting, kStepsIn4s), 0);
  // A turn about the vertical keeps the box flat on the floor, so nothing but the call itself
  // could wake it.
  world_.SetRotation(resting, glm::angleAxis(0.3f, glm::vec3(0.f, 1.f, 0.f)));
  world_.Step(kDt);
  EXPECT_TRUE(world_.IsSleeping(resting));
}

TEST_F(PhysicsWorldTest, SetPoseTeleportsAndWakes) {
  const BodyId box = Box({0.f, 0.5f, 0.f});
  ASSERT_GT(StepUntilStopped(box, kStepsIn4s), 0);

  world_.SetPose(box, {2.f, 3.f, 1.f}, glm::quat(1, 0, 0, 0));
  EXPECT_EQ(world_.Position(box), glm::vec3(2.f, 3.f, 1.f));
  world_.Step(kDt);
  EXPECT_FALSE(world_.IsSleeping(box));
  // One step of gravity lowers it by about 0.004, enough to show that it is awake and falling.
  EXPECT_LT(world_.Position(box).y, 3.f);
}

TEST(PhysicsWorldDeterminism, SameThrowsGiveIdenticalResults) {
  // Each call builds its own world, so the two runs share no state.
  auto run = [] {
    PhysicsWorld world;
    (void)world.CreateBody(StaticBoxDef({0.f, -0.5f, 0.f}, {3.f, 0.5f, 3.f}));
    std::array<BodyId, 3> dice{};
    for (int i = 0; i < 3; ++i) {
      BodyDef def;
      def.position = {i * 1.1f - 1.1f, 2.5f, 0.f};
      dice[i] = world.CreateBody(def);
      world.AddForce(dice[i], {0.f, 500.f, 0.f});
      world.AddTorque(dice[i], {1e9f * (i - 1), 2e9f, -1.5e9f});
    }
    for (int step = 0; step < 150; ++step) world.Step(kDt);
    std::array<glm::vec3, 3> positions{};
    for (int i = 0; i < 3; ++i) positions[i] = world.Position(dice[i]);
    return positions;
  };
  // Compared without tolerance: any difference in the order of operations that changes a last
  // digit fails.
  EXPECT_EQ(run(), run());
}

}  // namespace
}  // namespace dt
