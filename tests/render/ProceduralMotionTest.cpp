// Tests of the motion drawn for animator states.

#ifdef DICETRAIL_HAS_WINDOW

#include <gtest/gtest.h>

#include "render/ProceduralMotion.h"

namespace dt {
namespace {

// Samples motions as functions of kind and time, applying the resulting matrix to telling points
// such as the feet at the origin or the head at (0, 1, 0). Apply uses a w of 1, so translation
// counts; where only turning and scaling matter, the tests cut the matrix down to glm::mat3. Since
// time is passed in, moments can be checked in any order. Separate checks cover the lookup of
// motions and limbs by name and the moment a motion hides its figure.
glm::vec3 Apply(const glm::mat4& m, glm::vec3 p) {
  return glm::vec3(m * glm::vec4(p, 1));
}

TEST(ProceduralMotionTest, StateNamesChooseTheirMotion) {
  struct Case {
    const char* state;
    MotionKind kind;
  };
  // Several names may share a motion, as Run does with Walk. An unknown or empty name must give
  // None, so that an unfamiliar state leaves the figure still.
  const Case cases[] = {{"Idle", MotionKind::Idle},   {"Walk", MotionKind::Walk},
                        {"Win", MotionKind::Win},     {"Kick", MotionKind::Kick},
                        {"Fall", MotionKind::Fall},   {"FallDown", MotionKind::Fall},
                        {"Bite", MotionKind::Bite},   {"spin", MotionKind::Spin},
                        {"Run", MotionKind::Walk},    {"Collect", MotionKind::Collect},
                        {"Wave", MotionKind::None},   {"", MotionKind::None},
                        {"Hover", MotionKind::Hover}, {"KnockOut", MotionKind::KnockOut},
                        {"Shout", MotionKind::Shout}};
  for (const Case& c : cases) EXPECT_EQ(MotionForState(c.state), c.kind) << c.state;
}

TEST(ProceduralMotionTest, NoMotionIsTheIdentityAtAnyTime) {
  for (float t : {0.0f, 0.3f, 5.0f}) EXPECT_EQ(MotionTransform(MotionKind::None, t), glm::mat4(1));
}

TEST(ProceduralMotionTest, AFallTipsTheFigureOntoItsFaceAndStaysDown) {
  // An exact identity at time 0 lets the fall begin from the standing pose without a jump.
  EXPECT_EQ(MotionTransform(MotionKind::Fall, 0), glm::mat4(1));
  for (float t : {0.6f, 3.0f}) {
    glm::mat4 m = MotionTransform(MotionKind::Fall, t);
    const glm::vec3 head = Apply(m, {0, 1, 0}), feet = Apply(m, glm::vec3(0));
    // Equal heights together with a z distance of 1 mean a quarter turn: the head, one unit above
    // the feet, ends one unit in front of them. Sampling 0.6 and 3.0 shows that the pose is
    // reached and then held.
    EXPECT_NEAR(head.y, feet.y, 1e-4f) << "lying flat at " << t;
    // Forward, away from the camera behind the figure, so the fall stays in its view.
    EXPECT_NEAR(head.z - feet.z, 1, 1e-4f) << "face down at " << t;
    EXPECT_LT(glm::length(feet), 0.3f) << "the feet stay where they stood";
  }
}

TEST(ProceduralMotionTest, AFallsBlowAndTheWordShoutedOnItLandTogether) {
  // The figure is startled but on its feet until the blow.
  for (float t : {0.05f, kImpactSeconds * 0.9f}) {
    const glm::mat4 m = MotionTransform(MotionKind::Fall, t);
    EXPECT_GT(Apply(m, {0, 1, 0}).y - Apply(m, glm::vec3(0)).y, 0.9f) << "standing at " << t;
  }
  EXPECT_EQ(MotionForState("ShoutOnImpact"), MotionKind::ShoutOnImpact);
  EXPECT_TRUE(MotionHides(MotionKind::ShoutOnImpact, kImpactSeconds - 0.02f));
  EXPECT_FALSE(MotionHides(MotionKind::ShoutOnImpact, kImpactSeconds + 0.02f));
  EXPECT_EQ(MotionTransform(MotionKind::ShoutOnImpact, kImpactSeconds + 0.3f),
            MotionTransform(MotionKind::Shout, 0.3f));
  // Warning lamps light in turn: always exactly one of the two.
  for (float t = 0.01f; t < 2; t += 0.07f)
    EXPECT_NE(MotionHides(MotionKind::Blink, t), MotionHides(MotionKind::BlinkOther, t)) << t;
}

TEST(ProceduralMotionTest, JumpsLiftOffTheGroundAndComeBack) {
  float highest = 0;
  for (float t = 0; t < 1.2f; t += 0.01f) {
    float y = Apply(MotionTransform(MotionKind::Win, t), glm::vec3(0)).y;
    EXPECT_GE(y, -1e-4f);
    highest = std::max(highest, y);
  }
  EXPECT_GT(highest, 0.4f);
  // By 0.6 the figure is back on the ground, and the loop above covers twice that time, so a later
  // jump must not sink below it either.
  EXPECT_NEAR(Apply(MotionTransform(MotionKind::Win, 0.6f), glm::vec3(0)).y, 0, 1e-3f);
}

TEST(ProceduralMotionTest, IdleAndWalkStayCloseToThePose) {
  for (float t = 0; t < 3; t += 0.05f) {
    EXPECT_LT(Apply(MotionTransform(MotionKind::Idle, t), glm::vec3(0)).y, 0.05f);
    EXPECT_LT(glm::length(Apply(MotionTransform(MotionKind::Walk, t), glm::vec3(0))), 0.12f);
  }
}

TEST(ProceduralMotionTest, KickAndBiteAreOverAfterAMoment) {
  // The comparison is exact, so no trace of lean or offset may remain once the move is over.
  EXPECT_EQ(MotionTransform(MotionKind::Kick, 1.0f), glm::mat4(1));
  EXPECT_EQ(MotionTransform(MotionKind::Bite, 1.0f), glm::mat4(1));
  // Mid-kick the figure leans forward (+z).
  EXPECT_GT(Apply(MotionTransform(MotionKind::Kick, 0.22f), {0, 1, 0}).z, 0.3f);
  // Here the origin itself must move forward, so a bite carries the whole figure along instead of
  // only tilting it.
  EXPECT_GT(Apply(MotionTransform(MotionKind::Bite, 0.17f), glm::vec3(0)).z, 0.2f);
}

TEST(ProceduralMotionTest, APunchHoldsItsPoseForAMomentAsItLands) {
  // The body and the striking arm stand still through the hold, then the punch pulls back.
  const glm::mat4 landed = MotionTransform(MotionKind::Kick, 0.2f);
  const glm::mat4 arm = LimbTransform(MotionKind::Kick, 0.2f, Limb::RightArm);
  for (float t : {0.23f, 0.26f, 0.29f}) {
    EXPECT_EQ(MotionTransform(MotionKind::Kick, t), landed) << t;
    EXPECT_EQ(LimbTransform(MotionKind::Kick, t, Limb::RightArm), arm) << t;
  }
  EXPECT_NE(MotionTransform(MotionKind::Kick, 0.35f), landed);
  EXPECT_NE(MotionTransform(MotionKind::Kick, 0.15f), landed);
  // Over once the held pose has played out.
  EXPECT_EQ(MotionTransform(MotionKind::Kick, 0.56f), glm::mat4(1));
}

TEST(ProceduralMotionTest, AttacksLungeLessThanTheGapToTheFigureStruck) {
  // Fighters stand about 0.75 apart with bodies about 0.25 deep each: a lunge of more than a
  // quarter of a unit would push one figure into the other.
  for (MotionKind kind : {MotionKind::Kick, MotionKind::Bite}) {
    for (float t = 0; t < 1; t += 0.01f)
      EXPECT_LT(Apply(MotionTransform(kind, t), glm::vec3(0)).z, 0.25f) << t;
  }
}

TEST(ProceduralMotionTest, WalkingLegsStrideInTurnAndArmsSwingAgainstThem) {
  // The tip of a limb hanging one unit below its joint, in the figure's frame.
  auto tip = [](Limb limb, float t) {
    return Apply(LimbTransform(MotionKind::Walk, t, limb), {0, -1, 0});
  };
  bool leftAhead = false, rightAhead = false;
  for (float t = 0; t < 0.4f; t += 0.02f) {
    const float left = tip(Limb::LeftLeg, t).z, right = tip(Limb::RightLeg, t).z;
    // The product is positive when both legs are on the same side of the hip: 0.5 and -0.5 give
    // -0.25 and pass, 0.5 twice gives 0.25 and fails. The small allowance covers rounding as they
    // pass each other.
    EXPECT_LE(left * right, 1e-6f) << "never both feet forward at " << t;
    EXPECT_LE(tip(Limb::LeftArm, t).z * left, 1e-6f) << "the arm swings against its leg";
    leftAhead |= left > 0.4f;
    rightAhead |= right > 0.4f;
  }
  EXPECT_TRUE(leftAhead && rightAhead) << "each leg strides out once per tile";
  // A part that is no limb gets no swing of its own, even while the figure walks.
  EXPECT_EQ(LimbTransform(MotionKind::Walk, 0.1f, Limb::None), glm::mat4(1));
  EXPECT_EQ(LimbForName("LegLeft"), Limb::LeftLeg);
  EXPECT_EQ(LimbForName("ArmRight"), Limb::RightArm);
  EXPECT_EQ(LimbForName("Torso"), Limb::None);
}

TEST(ProceduralMotionTest, PopsAndKnockOutsLeaveThePictureAndTheRestStay) {
  struct Case {
    MotionKind kind;
    float goneBy;  // 0: never gone
  };
  const Case cases[] = {{MotionKind::Collect, 0.6f}, {MotionKind::KnockOut, 1.0f},
                        {MotionKind::Shout, 1.2f},   {MotionKind::Fall, 0},
                        {MotionKind::Hover, 0},      {MotionKind::Win, 0},
                        {MotionKind::Idle, 0}};
  for (const Case& c : cases) {
    EXPECT_FALSE(MotionHides(c.kind, 0.1f)) << static_cast<int>(c.kind);
    // Late on, a motion hides its figure exactly when it has a goneBy time; the next check adds
    // that it is hidden by then, though it may vanish sooner.
    EXPECT_EQ(MotionHides(c.kind, 5.0f), c.goneBy > 0) << static_cast<int>(c.kind);
    if (c.goneBy > 0) EXPECT_TRUE(MotionHides(c.kind, c.goneBy)) << static_cast<int>(c.kind);
  }
  // A knocked-out enemy is thrown away from the figure it faces (its own -z).
  EXPECT_LT(Apply(MotionTransform(MotionKind::KnockOut, 0.5f), glm::vec3(0)).z, -0.5f);
}

TEST(ProceduralMotionTest, AShoutedWordBurstsOutAndStaysReadableWhileItRises) {
  // Starts below the ground so that the first sample passes; after that, each height is held
  // against the one before.
  float lastHeight = -1;
  for (float t = 0; t < 1.1f; t += 0.02f) {
    const glm::mat4 m = MotionTransform(MotionKind::Shout, t);
    // The turned up vector carries two facts: its length is the vertical scale, and its y divided
    // by that length is the cosine of the tilt. A limit of 0.97 allows about 14 degrees. The tilt
    // is skipped at tiny sizes, where the division would mean little.
    const glm::vec3 up = glm::mat3(m) * glm::vec3(0, 1, 0);
    const float height = Apply(m, glm::vec3(0)).y;
    EXPECT_GE(height, lastHeight) << "drifts up at " << t;
    lastHeight = height;
    // Upright enough to read at any moment, and at full size while it is up.
    if (glm::length(up) > 0.05f) EXPECT_GT(up.y / glm::length(up), 0.97f) << "at " << t;
    if (t >= 0.15f && t <= 0.8f) EXPECT_GE(glm::length(up), 0.99f) << "at " << t;
  }
  EXPECT_LT(glm::length(glm::mat3(MotionTransform(MotionKind::Shout, 0)) * glm::vec3(0, 1, 0)),
            0.5f)
      << "it bursts out from small";
}

TEST(ProceduralMotionTest, AHoveringPickupNeverTurnsEdgeOn) {
  for (float t = 0; t < 5; t += 0.05f) {
    // The z of the turned front is 1 when it faces straight ahead and 0 when edge on. Staying
    // above 0.7 limits the turn to about 45 degrees either way.
    const glm::vec3 face = glm::mat3(MotionTransform(MotionKind::Hover, t)) * glm::vec3(0, 0, 1);
    EXPECT_GT(face.z, 0.7f) << "at " << t;
  }
}

}  // namespace
}  // namespace dt

#endif  // DICETRAIL_HAS_WINDOW
