// Tests for the physical die: reading the face that points up, the launch, the stop wait and its
// real-time limit, steered throws on the real tray, the steering's log line and contact haptics.
#include <gtest/gtest.h>

#include <cfloat>
#include <cstdlib>
#include <string>
#include <vector>

#include "dice/DiceCube.h"
#include "dice/DiceTable.h"
#include "platform/BoxCollider.h"
#include "platform/MathUtil.h"
#include "platform/RigidBody.h"
#include "support/GameFixture.h"

namespace dt {
namespace {

using test::DiceTable;
using test::GameFixture;

struct DieSetup {
  std::vector<float> markerHeights;  // one marker per entry, straight above or below the centre
  glm::vec3 position{0.f, 5.f, 0.f};
  float restitution = 0.3f;
  float maxAngularVelocity = 7.f;
  bool useGravity = true;
};

// A die made in code: a body, the die and its markers. Built inactive, so that its body is
// made with these settings also when the scene is already running.
DiceCube& MakeDie(Scene& scene, const DieSetup& setup) {
  GameObject& die = scene.CreateObject("Die");
  die.SetActive(false);
  die.transform().SetPosition(setup.position);
  DiceCube& cube = die.AddComponent<DiceCube>();
  RigidBody& body = die.AddComponent<RigidBody>();
  body._restitution = setup.restitution;
  body._maxAngularVelocity = setup.maxAngularVelocity;
  body._useGravity = setup.useGravity;
  cube._rb = &body;
  for (float height : setup.markerHeights) {
    GameObject& marker = scene.CreateObject("Marker", &die.transform());
    marker.transform().SetLocalPosition({0.f, height, 0.f});
    cube._sides.push_back(&marker.transform());
  }
  die.SetActive(true);
  return cube;
}

class DiceCubeTest : public GameFixture {};

struct ResultCase {
  const char* name;
  std::vector<float> heights;
  int expected;
};
void PrintTo(const ResultCase& c, std::ostream* os) {
  *os << c.name;
}

class DiceResultTest : public GameFixture, public ::testing::WithParamInterface<ResultCase> {};

TEST_P(DiceResultTest, TheHighestMarkerGivesTheNumber) {
  DiceCube* die = nullptr;
  LoadCodeScene([&](Scene& s) { die = &MakeDie(s, {.markerHeights = GetParam().heights}); });
  EXPECT_EQ(die->_result(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Markers, DiceResultTest,
    ::testing::Values(ResultCase{"FirstHighest", {0.5f, 0, 0, 0, 0, -0.5f}, 1},
                      ResultCase{"ThirdHighest", {0.f, 0.2f, 0.7f, 0.1f, 0.f, -1.f}, 3},
                      ResultCase{"TieGoesToTheHigherNumber", {0.3f, 0.5f, 0.1f, 0.5f, 0, 0}, 4},
                      ResultCase{"TieOfOneAndSixGivesSix", {0.5f, 0, 0, 0, 0, 0.5f}, 6},
                      ResultCase{"AllAtTheLowestFloatGiveTheLast", std::vector<float>(6, -FLT_MAX),
                                 6},
                      ResultCase{"NoMarkersGiveOne", {}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DiceCubeTest, ReadingTheResultShowsTheDie) {
  DiceCube* die = nullptr;
  LoadCodeScene([&](Scene& s) { die = &MakeDie(s, {.markerHeights = {0.5f, -0.5f}}); });
  die->gameObject().SetActive(false);
  EXPECT_EQ(die->_result(), 1);
  EXPECT_TRUE(die->gameObject().ActiveSelf());
}

TEST_F(DiceCubeTest, LaunchLiftsTheDieUprightAndPushesItUpWithTheFullSpin) {
  DiceCube* die = nullptr;
  LoadCodeScene(
      [&](Scene& s) { die = &MakeDie(s, {.markerHeights = {}, .maxAngularVelocity = 40.f}); });
  die->transform().SetRotation(math::Euler({10.f, 20.f, 30.f}));
  die->SetupDice();
  EXPECT_EQ(die->transform().LocalPosition(), glm::vec3(0.f, 7.f, 0.f));
  EXPECT_EQ(die->transform().Rotation(), glm::quat(1.f, 0.f, 0.f, 0.f));

  RunUntil([&] { return die->_rb->Velocity() != glm::vec3(0.f); }, 1.0);
  // A continuous force over one 0.02 s step: 500 * 0.02 / 1 = 10 up, less one step of gravity.
  EXPECT_NEAR(die->_rb->Velocity().y, 10.f - 9.81f * 0.02f, 1e-3f);
  // The torque draws reach billions: the spin is held at the body's maximum.
  EXPECT_NEAR(glm::length(die->_rb->AngularVelocity()), 40.f, 1e-3f);
}

// A die without gravity in empty space flies up for ever and never stops.
class StopLimitTest : public GameFixture, public ::testing::WithParamInterface<float> {};

TEST_P(StopLimitTest, TheWaitEndsAfterFourSecondsOfRealTimeWhateverTheTimeScale) {
  DiceCube* die = nullptr;
  LoadCodeScene([&](Scene& s) {
    die = &MakeDie(s, {.markerHeights = {0.5f, -0.5f}, .useGravity = false});
  });
  Time::SetTimeScale(GetParam());
  const double realStart = Time::UnscaledTimeExact();
  const double gameStart = Time::GameTimeExact();
  Task<int> thrown = die->ThrowDice();
  ASSERT_TRUE(RunUntil([&] { return thrown.IsDone(); }, 10.0));

  const double real = Time::UnscaledTimeExact() - realStart;
  EXPECT_GT(real, 4.0);
  // At most a physics step after the limit (and the wait for the first step) in real time.
  EXPECT_LT(real, 4.0 + 3 * Time::FixedDeltaTime() / GetParam() + 2 * kFrame);
  EXPECT_NEAR(Time::GameTimeExact() - gameStart, real * GetParam(), 0.1);
  EXPECT_FALSE(thrown.IsFaulted());
  EXPECT_GT(die->_rb->Velocity().y, 9.f);  // still flying: it ended on the limit
}

INSTANTIATE_TEST_SUITE_P(TimeScales, StopLimitTest, ::testing::Values(0.5f, 1.f, 2.f));

// Steered throws on the real tray, each face as the target of both dice.
class SteeredThrowTest : public DiceTable, public ::testing::WithParamInterface<int> {};

TEST_P(SteeredThrowTest, TheDiceLandFlatWithTheWantedFaceUp) {
  const int wanted = GetParam();
  Task<int> left = die1_->ThrowDice(wanted);
  Task<int> right = die2_->ThrowDice(7 - wanted);
  ASSERT_TRUE(RunUntil([&] { return left.IsDone() && right.IsDone(); }, 10.0));

  EXPECT_EQ(left.Result(), wanted);
  EXPECT_EQ(right.Result(), 7 - wanted);
  for (DiceCube* die : {die1_, die2_}) {
    EXPECT_TRUE(IsStill(*die)) << "stopped by the time limit";
    EXPECT_FALSE(die->_targetSide.has_value());
    // Flat: the top marker sits half a unit above the die's centre.
    const int top = die->_result() - 1;
    EXPECT_NEAR(die->_sides[top]->Position().y - die->transform().Position().y, 0.5f, 0.01f);
  }
}

INSTANTIATE_TEST_SUITE_P(Faces, SteeredThrowTest, ::testing::Range(1, 7));

TEST_F(DiceTable, ForcedThrowLogsTheHeightRatioOncePerFrameAndAFreeThrowNothing) {
  Task<int> forced = die1_->ThrowDice(3);
  int frames = 0;
  while (!forced.IsDone()) {
    const int before = SteeringLineCount();
    StepFrames(1);
    // The frame in which the die stops clears the target before the steering would run.
    if (!forced.IsDone()) {
      ++frames;
      ASSERT_EQ(SteeringLineCount(), before + 1) << "frame " << frames;
    }
    ASSERT_LT(frames, 600);
  }
  // The first line: about two units up out of six, the die having just left the launch point.
  const float first = std::strtof(log_.Lines().front().c_str(), nullptr);
  EXPECT_GT(first, 0.33f);
  EXPECT_LT(first, 0.4f);

  log_.Clear();
  Task<int> freeThrow = die1_->ThrowDice();
  ASSERT_TRUE(RunUntil([&] { return freeThrow.IsDone(); }, 10.0));
  StepFrames(5);
  EXPECT_EQ(SteeringLineCount(), 0);
}

TEST_F(DiceTable, ANumberWithoutARotationIsRefusedAndThrownFreely) {
  for (int number : {0, 7, -1}) {
    log_.Clear();
    Task<int> thrown = die1_->ThrowDice(number);
    ASSERT_TRUE(RunUntil([&] { return thrown.IsDone(); }, 10.0));
    EXPECT_EQ(log_.Count("Warning: DiceCube 'Dice1' cannot be forced to " + std::to_string(number) +
                         ": it has 6 rotations; thrown freely"),
              1);
    EXPECT_EQ(SteeringLineCount(), 0);
    EXPECT_GE(thrown.Result(), 1);
    EXPECT_LE(thrown.Result(), 6);
  }
}

TEST_F(DiceCubeTest, EveryNewContactOfADieAsksForOneLightTap) {
  // Dead dice (no bounce), so every touch is one lasting contact.
  LoadCodeScene([&](Scene& s) {
    GameObject& floor = s.CreateObject("Floor");
    floor.transform().SetPosition({0.f, -0.5f, 0.f});
    floor.AddComponent<BoxCollider>()._halfExtents = {5.f, 0.5f, 5.f};
    MakeDie(s, {.markerHeights = {}, .position = {0.f, 0.6f, 0.f}, .restitution = 0.f});
  });
  StepSeconds(1.0);
  EXPECT_EQ(HapticCount("light"), 1);  // the floor

  MakeDie(scene(), {.markerHeights = {}, .position = {0.f, 1.8f, 0.f}, .restitution = 0.f});
  StepSeconds(2.0);
  // One new contact between two dice: each asks for its own tap.
  EXPECT_EQ(HapticCount("light"), 3);
  EXPECT_EQ(HapticCount("medium"), 0);
}

}  // namespace
}  // namespace dt
