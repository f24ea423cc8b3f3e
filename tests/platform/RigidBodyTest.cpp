// Tests for the physics glue of a scene: bodies that follow and are followed by their objects'
// transforms, static box colliders, contact callbacks, activation and the place of the physics
// step in the frame.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "platform/BoxCollider.h"
#include "platform/Collision.h"
#include "platform/MathUtil.h"
#include "platform/PhysicsScene.h"
#include "platform/RigidBody.h"
#include "support/GameFixture.h"

namespace dt {
namespace {

// Writes down every contact its object reports.
class ContactRecorder : public Component {
 public:
  // Keeps the pointer in call order, so the list shows both how often the object was called and
  // with whom.
  void OnCollisionEnter(const Collision& collision) override { others.push_back(collision.other); }
  std::vector<GameObject*> others;
};

// The helpers are called while a scene is being built. Tests still change fields such as mass or
// the kinematic flag after a helper returns, because the bodies read them later in loading. The
// scene owns the returned objects.
class RigidBodyTest : public test::GameFixture {
 protected:
  // A 20x20 floor whose top is at y = 0, and nothing else.
  static GameObject& MakeFloor(Scene& scene) {
    GameObject& floor = scene.CreateObject("Floor");
    floor.transform().SetPosition({0.f, -0.5f, 0.f});
    // Half extents: a half height of 0.5 around a centre at y = -0.5 puts the top at 0.
    floor.AddComponent<BoxCollider>()._halfExtents = {10.f, 0.5f, 10.f};
    return floor;
  }
  static RigidBody& MakeBox(Scene& scene, glm::vec3 position, bool useGravity = true) {
    GameObject& box = scene.CreateObject("Box");
    box.transform().SetPosition(position);
    RigidBody& body = box.AddComponent<RigidBody>();
    body._useGravity = useGravity;
    return body;
  }
};

void ExpectNear(glm::vec3 actual, glm::vec3 expected, float tolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST_F(RigidBodyTest, DroppedBoxFallsOntoTheFloorAndItsObjectFollowsToExactRest) {
  RigidBody* box = nullptr;
  LoadCodeScene([&](Scene& s) {
    MakeFloor(s);
    box = &MakeBox(s, {0.3f, 3.f, -0.2f});
    box->transform().SetRotation(math::Euler({20.f, 30.f, 10.f}));
  });

  ASSERT_TRUE(RunUntil(
      [&] {
        // All three parts are needed: velocity also reads zero without a body and before the fall
        // has begun, so the box must exist and have had half a second to move.
        return box->Body() != 0 && box->Velocity() == glm::vec3(0.f) && Time::GameTime() > 0.5f;
      },
      6.0));
  EXPECT_TRUE(box->IsSleeping());
  EXPECT_NEAR(box->transform().Position().y, 0.5f, 0.02f);
  // Lying flat on a face: one of its axes points straight up.
  const glm::quat q = box->transform().Rotation();
  float up = 0.f;
  // Takes the largest vertical part of the three turned axes. It is 1 for a box flat on a face,
  // whichever way up, and about 0.71 for one on an edge.
  for (glm::vec3 axis : {glm::vec3(1, 0, 0), glm::vec3(0, 1, 0), glm::vec3(0, 0, 1)})
    up = std::max(up, std::abs((q * axis).y));
  // Allows a tilt of about 2.6 degrees.
  EXPECT_GT(up, 0.999f);
}

TEST_F(RigidBodyTest, PositionWrittenByCodeTeleportsTheBodyAndKeepsItsVelocity) {
  RigidBody* box = nullptr;
  LoadCodeScene([&](Scene& s) { box = &MakeBox(s, {0.f, 5.f, 0.f}, /*useGravity=*/false); });
  box->SetVelocity({1.f, 0.f, 0.f});
  StepSeconds(0.5);
  EXPECT_NEAR(box->transform().Position().x, 0.5f, 0.05f);

  box->transform().SetPosition({-3.f, 2.f, 4.f});
  // The expected drift comes from the game clock, since the time actually stepped may differ a
  // little from the 0.5 seconds asked for.
  const float gameTime = Time::GameTime();
  StepSeconds(0.5);
  const float moved = Time::GameTime() - gameTime;
  // The jump itself derives no velocity; the sideways drift goes on from the new place.
  EXPECT_NEAR(box->transform().Position().x, -3.f + moved, 0.05f);
  EXPECT_NEAR(box->transform().Position().y, 2.f, 1e-4f);
  // Deriving velocity from the jump would give about -3.5 / 0.02 = -175 along x.
  ExpectNear(box->Velocity(), {1.f, 0.f, 0.f}, 1e-5f);
}

TEST_F(RigidBodyTest, RotationWrittenByCodeReachesTheBodyKeepingBothVelocities) {
  RigidBody* box = nullptr;
  LoadCodeScene([&](Scene& s) { box = &MakeBox(s, {0.f, 5.f, 0.f}, /*useGravity=*/false); });
  box->SetVelocity({0.f, 0.f, 2.f});
  box->AddTorque({0.f, 3.f, 0.f});  // 3 * 0.02 s through the inverse inertia 6: 0.36 rad/s
  StepSeconds(0.2);
  const glm::vec3 spin = box->AngularVelocity();
  // Stops here if the spin never built up, since the checks below would then prove nothing.
  ASSERT_NEAR(spin.y, 0.36f, 1e-3f);

  // Steering code overwrites the rotation every frame; the body turns on from there.
  const glm::quat written = math::Euler({0.f, 0.f, 90.f});
  box->transform().SetRotation(written);
  StepFrames(2);  // at least one physics step
  const glm::quat now = box->transform().Rotation();
  // The body turns about 0.4 degrees per step, so the result is near the written rotation but not
  // equal to it. The threshold allows about 1.6 degrees.
  EXPECT_GT(std::abs(glm::dot(now, written)), 0.9999f);
  EXPECT_NE(now, written);  // and it went on turning from there
  ExpectNear(box->AngularVelocity(), spin, 1e-5f);
  ExpectNear(box->Velocity(), {0.f, 0.f, 2.f}, 1e-5f);
}

TEST_F(RigidBodyTest, ContactCallsEveryComponentOfBothObjectsOnceWithTheOtherObject) {
  GameObject* floor = nullptr;
  RigidBody* box = nullptr;
  ContactRecorder *boxFirst = nullptr, *boxSecond = nullptr, *floorRecorder = nullptr;
  LoadCodeScene([&](Scene& s) {
    floor = &MakeFloor(s);
    floorRecorder = &floor->AddComponent<ContactRecorder>();
    box = &MakeBox(s, {0.f, 1.5f, 0.f});
    boxFirst = &box->gameObject().AddComponent<ContactRecorder>();
    // Two recorders on one object show that the call reaches each component, not just the first
    // one found.
    boxSecond = &box->gameObject().AddComponent<ContactRecorder>();
  });
  StepSeconds(3.0);  // falls, lands, comes to rest: one new contact

  // Comparing whole lists checks the count and the partner together: a repeated call would add a
  // second entry.
  EXPECT_EQ(boxFirst->others, std::vector<GameObject*>{floor});
  EXPECT_EQ(boxSecond->others, std::vector<GameObject*>{floor});
  EXPECT_EQ(floorRecorder->others, std::vector<GameObject*>{&box->gameObject()});
}

TEST_F(RigidBodyTest, InactiveObjectHasNoBodyAndReactivationStartsStillAtTheCurrentPose) {
  RigidBody* box = nullptr;
  LoadCodeScene([&](Scene& s) { box = &MakeBox(s, {0.f, 5.f, 0.f}); });
  PhysicsScene& physics = scene().Physics();
  // The body exists as soon as loading ends, before the first step.
  EXPECT_EQ(physics.BodyCount(), 1);
  StepSeconds(0.5);
  // The box must really be falling, or the zero velocity after reactivation would mean nothing.
  ASSERT_LT(box->Velocity().y, -1.f);

  box->gameObject().SetActive(false);
  EXPECT_EQ(physics.BodyCount(), 0);
  // Without a body the velocity reads as zero, not as the last known value.
  EXPECT_EQ(box->Velocity(), glm::vec3(0.f));
  // Moved while it has no body, so the body made on reactivation has to start from the transform
  // and not from the old place.
  box->transform().SetPosition({2.f, 8.f, 0.f});
  StepSeconds(0.5);
  EXPECT_EQ(box->transform().Position(), glm::vec3(2.f, 8.f, 0.f));

  box->gameObject().SetActive(true);
  EXPECT_EQ(physics.BodyCount(), 1);
  // Read before any step, so the fall speed from before the pause is shown to be gone.
  EXPECT_EQ(box->Velocity(), glm::vec3(0.f));
  StepSeconds(0.2);
  EXPECT_LT(box->transform().Position().y, 8.f);
  EXPECT_NEAR(box->transform().Position().x, 2.f, 1e-4f);
}

TEST_F(RigidBodyTest, DestroyedObjectsTakeTheirBodiesWithThem) {
  RigidBody* box = nullptr;
  GameObject* floor = nullptr;
  LoadCodeScene([&](Scene& s) {
    floor = &MakeFloor(s);
    box = &MakeBox(s, {0.f, 0.5f, 0.f});
  });
  // The floor's collider counts as a body too, although it has no RigidBody.
  EXPECT_EQ(scene().Physics().BodyCount(), 2);
  scene().Destroy(*floor);
  scene().Destroy(box->gameObject());
  // The count is read a frame later, so removal need not happen inside Destroy. Both pointers must
  // not be used from here on.
  StepFrames(1);
  EXPECT_EQ(scene().Physics().BodyCount(), 0);
}

TEST_F(RigidBodyTest, KinematicBodyIgnoresGravityAndForcesUntilSwitchedOff) {
  RigidBody* box = nullptr;
  LoadCodeScene([&](Scene& s) {
    box = &MakeBox(s, {0.f, 5.f, 0.f});
    box->_isKinematic = true;
  });
  // Must leave no trace; the fall after the switch below would otherwise start with an upward
  // push.
  box->AddForce({0.f, 500.f, 0.f});
  StepSeconds(1.0);
  EXPECT_EQ(box->transform().Position(), glm::vec3(0.f, 5.f, 0.f));
  EXPECT_TRUE(box->IsKinematic());

  box->SetKinematic(false);
  EXPECT_FALSE(box->IsKinematic());
  StepSeconds(0.5);
  // Half a second of free fall covers about 1.2 units, from 5 to about 3.8.
  EXPECT_LT(box->transform().Position().y, 4.f);
}

TEST_F(RigidBodyTest, BodyWithoutGravityFloats) {
  RigidBody* box = nullptr;
  LoadCodeScene([&](Scene& s) { box = &MakeBox(s, {0.f, 5.f, 0.f}, /*useGravity=*/false); });
  StepSeconds(2.0);
  // With gravity it would have dropped about 20 units in these two seconds.
  EXPECT_NEAR(box->transform().Position().y, 5.f, 1e-3f);
}

TEST_F(RigidBodyTest, BadSizeOrMassIsReportedAndLeavesTheObjectWithoutABody) {
  struct Case {
    float mass;
    glm::vec3 halfExtents;
  };
  // Each row breaks one rule alone: zero mass, negative mass, and a box without height.
  for (const Case& c : {Case{0.f, glm::vec3(0.5f)}, Case{-1.f, glm::vec3(0.5f)},
                        Case{1.f, glm::vec3(0.5f, 0.f, 0.5f)}}) {
    // Without this a warning logged by an earlier row would satisfy the check for a later one.
    log_.Clear();
    RigidBody* box = nullptr;
    LoadCodeScene([&](Scene& s) {
      box = &MakeBox(s, {0.f, 5.f, 0.f});
      box->_mass = c.mass;
      box->_halfExtents = c.halfExtents;
    });
    EXPECT_EQ(box->Body(), 0);
    EXPECT_TRUE(log_.Contains(
        "Warning: RigidBody on 'Box' gets no body: its mass and half extents must be positive"));
    // Calls on a component without a body must do nothing, and stepping must go on as usual.
    box->AddForce({0.f, 1.f, 0.f});
    StepFrames(3);
    EXPECT_EQ(box->Velocity(), glm::vec3(0.f));
  }
}

// Sets the body moving sideways at 1 unit/s in its FixedUpdate.
class PushInFixedUpdate : public Component {
 public:
  void FixedUpdate() override {
    // Pushes on the first call alone, so the later motion comes from the physics step. The object
    // must also carry a RigidBody, as the result of the lookup is used unchecked.
    if (!pushed) gameObject().GetComponent<RigidBody>()->SetVelocity({1.f, 0.f, 0.f});
    pushed = true;
  }
  bool pushed = false;
};

TEST_F(RigidBodyTest, PhysicsStepsAfterFixedUpdateAndBeforeFixedStepWaitsResume) {
  RigidBody* box = nullptr;
  LoadCodeScene([&](Scene& s) {
    box = &MakeBox(s, {0.f, 5.f, 0.f}, /*useGravity=*/false);
    box->gameObject().AddComponent<PushInFixedUpdate>();
  });
  // A value the box cannot reach, since it starts at 0 and moves towards positive x; it would show
  // that the wait never resumed.
  float seenAfterFirstStep = -1.f;
  // The coroutine reads its captures through this lambda object, so watch has to outlive the task.
  auto watch = [&]() -> Task<> {
    co_await NextFixedStep();
    seenAfterFirstStep = box->transform().Position().x;
  };
  Task<> watching = watch();
  while (!watching.IsDone()) StepFrames(1);
  // The push of this step's FixedUpdate already moved the object by one step.
  EXPECT_NEAR(seenAfterFirstStep, 1.f * Time::FixedDeltaTime(), 1e-5f);
}

}  // namespace
}  // namespace dt
