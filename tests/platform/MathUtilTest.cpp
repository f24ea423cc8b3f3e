// Tests of the interpolation, Euler-angle and smoothing helpers.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/MathUtil.h"
#include "platform/Random.h"

namespace dt::math {
namespace {

// Checks the helpers in three ways: tables of inputs with fixed results, a seeded sweep of random
// rotations, and smoothing runs that step until the target is reached. The smoothing functions
// keep their state in a velocity or rate passed by reference, so each run hands back the same
// variable and feeds the result in as the next current value. Rotations are mostly compared
// through the absolute four-component dot, because q and -q turn a vector the same way.
constexpr float kFrame = 1.0f / 60.0f;

// For unit quaternions this is the cosine of half the angle between them, and it turns negative
// when they lie in opposite hemispheres.
float Dot4(glm::quat a, glm::quat b) {
  return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

// Angle in degrees between the rotations a and b (q and -q count as the same rotation).
float AngleBetween(glm::quat a, glm::quat b) {
  float d = std::fabs(Dot4(a, b));
  // Rounding can lift the dot of two unit quaternions just above 1, where acos would give NaN.
  // Example: d = 0.7071 is a half angle of 45 degrees, so the result is 90.
  return glm::degrees(2.0f * std::acos(std::fmin(d, 1.0f)));
}

bool SameRotation(glm::quat a, glm::quat b) {
  return std::fabs(Dot4(a, b)) > 0.99999f;
}

void ExpectNear(glm::vec3 actual, glm::vec3 expected, float tolerance = 1e-5f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(MathUtilTest, LerpClampsT) {
  struct Case {
    float a, b, t, expected;
  };
  // A t of -1 or 2 must give the nearer end exactly as t = 0 or 1 would. The falling pair 10 to 0
  // at 0.25 gives 10 - 2.5 = 7.5.
  const Case cases[] = {{0, 10, 0.5f, 5},     {0, 10, -1, 0}, {0, 10, 2, 10},
                        {10, 0, 0.25f, 7.5f}, {-4, 4, 1, 4},  {3, 3, 0.7f, 3}};
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(Lerp(c.a, c.b, c.t), c.expected) << c.a << " " << c.b << " " << c.t;
    // The vector form gets the mirrored pair in y and equal ends in z, so 0 to 10 at 0.5 must give
    // (5, -5, 1).
    ExpectNear(Lerp(glm::vec3(c.a, -c.a, 1), glm::vec3(c.b, -c.b, 1), c.t),
               glm::vec3(c.expected, -c.expected, 1));
  }
  EXPECT_EQ(Clamp01(-0.5f), 0.0f);
  EXPECT_EQ(Clamp01(1.5f), 1.0f);
  EXPECT_EQ(Clamp01(0.25f), 0.25f);
}

TEST(MathUtilTest, NlerpTakesTheShorterWayAndStaysNormalised) {
  glm::quat start = Euler({0, 0, 0});
  glm::quat end = Euler({0, 90, 0});
  struct Case {
    glm::quat target;
    float t;
    glm::quat expected;
  };
  // end has a positive dot with start and -end a negative one. Blending towards -end without
  // flipping its sign would go the long way round and reach -135 degrees instead of 45. The last
  // two rows put t outside 0 to 1 and must stop at the ends.
  const Case cases[] = {
      {end, 0.5f, Euler({0, 45, 0})},
      {-end, 0.5f, Euler({0, 45, 0})},
      {end, 3.0f, end},
      {-end, -1.0f, start},
  };
  for (const Case& c : cases) {
    glm::quat q = Nlerp(start, c.target, c.t);
    // The two inputs are 45 degrees apart as four-component vectors, so a plain halfway blend has
    // length cos(22.5) = 0.924 and fails here unless it is normalised again.
    EXPECT_NEAR(glm::length(q), 1.0f, 1e-6f);
    EXPECT_TRUE(SameRotation(q, c.expected)) << AngleBetween(q, c.expected);
  }
}

TEST(MathUtilTest, EulerRotatesAboutZThenXThenY) {
  struct Case {
    glm::vec3 degrees;
    glm::vec3 vector;
    glm::vec3 expected;
  };
  // First row traced: X by 90 takes (0,1,0) to (0,0,1), then Y by 90 takes that to (1,0,0).
  const Case cases[] = {
      {{90, 90, 0}, {0, 1, 0}, {1, 0, 0}},
      {{90, 90, 0}, {0, 0, 1}, {0, -1, 0}},
      {{90, 90, 0}, {1, 0, 0}, {0, 0, -1}},
      {{0, 90, 0}, {0, 0, 1}, {1, 0, 0}},
      {{90, 0, 0}, {0, 0, 1}, {0, -1, 0}},
      {{0, 0, 90}, {1, 0, 0}, {0, 1, 0}},
      // Z before Y: (1,0,0) turns to (0,1,0), which Y leaves alone. Y first would give (0,0,-1).
      {{0, 90, 90}, {1, 0, 0}, {0, 1, 0}},
      // Z before X: (1,0,0) turns to (0,1,0), then X takes it to (0,0,1).
      {{90, 0, 90}, {1, 0, 0}, {0, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.degrees.x << "," << c.degrees.y << "," << c.degrees.z);
    ExpectNear(Euler(c.degrees) * c.vector, c.expected);
  }
}

TEST(MathUtilTest, ToEulerInvertsEulerInto0To360) {
  struct Case {
    glm::vec3 degrees;
    glm::vec3 expected;
  };
  // Negative angles and whole turns come back wrapped: -30 as 330, 720 + 15 as 15. At X = 90 the
  // remaining turn is reported in Y and Z becomes 0, so 30 and 20 give 10 and 0.
  const Case cases[] = {
      {{10, 20, 30}, {10, 20, 30}},
      {{300, 200, 100}, {300, 200, 100}},
      {{0, 0, 0}, {0, 0, 0}},
      {{-30, -45, -60}, {330, 315, 300}},
      {{45, 359, 1}, {45, 359, 1}},
      {{80, 720 + 15, 0}, {80, 15, 0}},
      {{90, 30, 0}, {90, 30, 0}},
      {{270, 30, 0}, {270, 30, 0}},
      // Straight down, Y and Z turn about the same axis: Y - Z is what remains.
      {{90, 30, 20}, {90, 10, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.degrees.x << "," << c.degrees.y << "," << c.degrees.z);
    // The tolerance is wide because the sine is flat near X = 90: a rounding error of 6e-8 there
    // already amounts to about 0.02 degrees.
    ExpectNear(ToEuler(Euler(c.degrees)), c.expected, 0.02f);
  }
}

TEST(MathUtilTest, ToEulerRoundTripsArbitraryRotations) {
  // A fixed seed repeats the same 2000 rotations, so a failure can be reproduced.
  Random::Seed(2024);
  for (int i = 0; i < 2000; ++i) {
    glm::vec3 degrees(Random::Range(-720.0f, 720.0f), Random::Range(-720.0f, 720.0f),
                      Random::Range(-720.0f, 720.0f));
    glm::quat q = Euler(degrees);
    glm::vec3 angles = ToEuler(q);
    for (int axis = 0; axis < 3; ++axis) {
      ASSERT_GE(angles[axis], 0.0f);
      // The upper bound is strict. Adding 360 to a tiny negative angle such as -1e-6 rounds to
      // exactly 360 in single precision, and that must come out as 0.
      ASSERT_LT(angles[axis], 360.0f);
    }
    // The rotations are compared, not the angles, because different triples can name one rotation:
    // (100, 0, 0) equals (80, 180, 180).
    ASSERT_TRUE(SameRotation(Euler(angles), q)) << degrees.x << "," << degrees.y << "," << degrees.z
                                                << " off by " << AngleBetween(Euler(angles), q);
  }
}

TEST(MathUtilTest, ApproximatelyUsesThePlainDot) {
  glm::quat q = Euler({20, 40, 60});
  struct Case {
    glm::quat other;
    bool expected;
  };
  // A change of 0.01 degrees leaves the dot at 1 within float precision, while one degree lowers
  // it to about 0.99996, so the equality threshold has to lie between these.
  const Case cases[] = {
      {q, true},
      {Euler({20, 40.01f, 60}), true},
      {Euler({20, 41, 60}), false},
      // The same rotation with all signs flipped is not equal under the plain dot.
      {-q, false},
  };
  for (const Case& c : cases) EXPECT_EQ(Approximately(q, c.other), c.expected);
}

TEST(MathUtilTest, SmoothDampFirstStepMatchesTheFormula) {
  // omega = 2 / 0.3, x = omega / 60, decay = 1 / (1 + x + 0.48x^2 + 0.235x^3) = 0.894967...
  float velocity = 0.0f;
  float value = SmoothDamp(0.0f, 10.0f, velocity, 0.3f, kFrame);
  // The gap is -10 and the pull term is omega * -10 / 60 = -1.1111, so the value is 10 - 11.1111 *
  // 0.894967 = 0.0559 and the velocity 6.6667 * 1.1111 * 0.894967 = 6.629.
  EXPECT_NEAR(value, 0.055925f, 1e-5f);
  EXPECT_NEAR(velocity, 6.62939f, 1e-4f);
}

struct DampCase {
  float start;
  float target;
  float smoothTime;
  float maxSpeed;
  float deltaTime;
};

// The speed-limited row needs at least 100 / 20 = 5 seconds, well within the 1200 frames that the
// test runs. The row with a one-second step takes ten smoothing times at once, which strains the
// overshoot guard.
const DampCase kDampCases[] = {
    {0, 10, 0.3f, kNoSpeedLimit, kFrame},
    {10, -5, 0.5f, kNoSpeedLimit, 1.0f / 30.0f},
    {0, 100, 0.2f, 20, kFrame},
    {0, 10, 0.1f, kNoSpeedLimit, 1.0f},
    {-3, -3.5f, 0.0f, kNoSpeedLimit, kFrame},  // smoothTime 0 falls back to the minimum
};

TEST(MathUtilTest, SmoothDampConvergesWithoutOvershoot) {
  for (const DampCase& c : kDampCases) {
    SCOPED_TRACE(testing::Message() << c.start << " -> " << c.target << " in " << c.smoothTime);
    float value = c.start;
    float velocity = 0.0f;
    // The sign lets the same two checks serve rising and falling rows: from 10 to -5 each move is
    // negative and becomes positive once multiplied by -1.
    const float direction = c.target > c.start ? 1.0f : -1.0f;
    for (int step = 0; step < 1200; ++step) {
      // The speed limit is the last argument, after the time step, whereas the row stores it
      // before.
      float next = SmoothDamp(value, c.target, velocity, c.smoothTime, c.deltaTime, c.maxSpeed);
      ASSERT_GE((next - value) * direction, 0.0f) << "moved away at step " << step;
      ASSERT_GE((c.target - next) * direction, 0.0f) << "passed the target at step " << step;
      value = next;
    }
    EXPECT_NEAR(value, c.target, 1e-3f);
  }
}

TEST(MathUtilTest, SmoothDampSnapsInsteadOfPassingTheTarget) {
  // Rushing at the target faster than one step can absorb: the result is the target itself.
  float velocity = 100.0f;
  EXPECT_EQ(SmoothDamp(9.0f, 10.0f, velocity, 0.3f, 0.1f), 10.0f);
  // Speed left over after the snap would carry the value past the target on the next step.
  EXPECT_EQ(velocity, 0.0f);
  glm::vec3 velocity3(0, 0, -100);
  EXPECT_EQ(SmoothDamp(glm::vec3(0, 0, 1), glm::vec3(0), velocity3, 0.3f, 0.1f), glm::vec3(0));
  EXPECT_EQ(velocity3, glm::vec3(0));
}

TEST(MathUtilTest, SmoothDampKeepsUnderTheSpeedLimit) {
  float value = 0.0f;
  float velocity = 0.0f;
  glm::vec3 point(0);
  glm::vec3 pointVelocity(0);
  const glm::vec3 far(300, 400, 0);  // 500 away
  for (int step = 0; step < 120; ++step) {
    float next = SmoothDamp(value, 1000.0f, velocity, 0.5f, kFrame, 20.0f);
    EXPECT_LE(next - value, 20.0f * kFrame * 1.01f);
    value = next;
    // The limit applies to the length of the move. Limiting each axis alone would allow up to 1.41
    // times the distance on this slanted path.
    glm::vec3 nextPoint = SmoothDamp(point, far, pointVelocity, 0.5f, kFrame, 20.0f);
    EXPECT_LE(glm::length(nextPoint - point), 20.0f * kFrame * 1.01f);
    point = nextPoint;
  }
  // The upper bounds above would also hold for a value that stays at 0.
  EXPECT_GT(value, 10.0f);  // it does move, at about the limit, for two seconds
}

TEST(MathUtilTest, VectorSmoothDampConvergesWithoutOvershoot) {
  const glm::vec3 start(1, 2, 3);
  const glm::vec3 target(-4, 6, 0.5f);
  glm::vec3 value = start;
  glm::vec3 velocity(0);
  for (int step = 0; step < 600; ++step) {
    value = SmoothDamp(value, target, velocity, 0.4f, kFrame);
    // The dot starts at 47.25, the squared distance, and turns negative once the value crosses the
    // plane through the target at right angles to the path.
    ASSERT_GE(glm::dot(target - value, target - start), 0.0f) << "passed the target at " << step;
  }
  ExpectNear(value, target, 1e-3f);
}

TEST(MathUtilTest, ZeroDeltaTimeChangesNothing) {
  float velocity = 3.0f;
  // A velocity derived as change over time would be 0 / 0 here, so the step has to leave both the
  // value and the velocity as they were.
  EXPECT_EQ(SmoothDamp(1.0f, 5.0f, velocity, 0.3f, 0.0f), 1.0f);
  EXPECT_EQ(velocity, 3.0f);

  glm::vec3 velocity3(1, 2, 3);
  EXPECT_EQ(SmoothDamp(glm::vec3(1), glm::vec3(5), velocity3, 0.3f, 0.0f), glm::vec3(1));
  EXPECT_EQ(velocity3, glm::vec3(1, 2, 3));

  glm::quat rate(0.1f, 0.2f, 0.3f, 0.4f);
  glm::quat current = Euler({0, 10, 0});
  glm::quat result = SmoothDampRotation(current, Euler({0, 80, 0}), rate, 0.3f, 0.0f);
  EXPECT_EQ(result, current);
  EXPECT_EQ(rate, glm::quat(0.1f, 0.2f, 0.3f, 0.4f));
}

TEST(MathUtilTest, RotationSmoothDampTakesTheShorterArc) {
  const glm::quat start = Euler({0, 0, 0});
  const glm::quat goal = Euler({30, 90, 0});
  struct Case {
    const char* name;
    glm::quat target;
    // After arriving at a target given as -q the plain-dot equality test does not see the
    // rotations as equal, so the leftover rate pushes the result about a degree past before it
    // settles again. A target given as q stays put.
    float wobbleAfterArrival;
  };
  const Case cases[] = {{"same hemisphere", goal, 0.0f}, {"negated", -goal, 1.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const float arc = AngleBetween(start, goal);
    glm::quat current = start;
    glm::quat rate(0, 0, 0, 0);
    float angle = arc;
    bool arrived = false;
    for (int step = 0; step < 600; ++step) {
      current = SmoothDampRotation(current, c.target, rate, 0.3f, kFrame);
      ASSERT_NEAR(glm::length(current), 1.0f, 1e-5f) << "step " << step;
      float next = AngleBetween(current, goal);
      if (!arrived) {
        ASSERT_LE(next, angle + 1e-3f) << "turned away at step " << step;
        // On the shorter arc the distance covered plus the distance left is the whole arc.
        ASSERT_NEAR(AngleBetween(start, current) + next, arc, 0.5f) << "step " << step;
        // The float just below 1 already yields about 0.04 degrees, so this becomes true when the
        // dot rounds to 1 or more. From then on the looser wobble check applies.
        arrived = next < 0.01f;
      } else {
        ASSERT_LE(next, c.wobbleAfterArrival + 1e-3f) << "step " << step;
      }
      angle = next;
    }
    EXPECT_TRUE(arrived);
    EXPECT_LT(angle, 0.01f);
  }
}

TEST(MathUtilTest, RotationSmoothDampLeavesEqualRotationsAlone) {
  const glm::quat q = Euler({15, 25, 35});
  const glm::quat rates[] = {glm::quat(0, 0, 0, 0), glm::quat(0.5f, -1, 2, 0.25f)};
  for (glm::quat initialRate : rates) {
    glm::quat rate = initialRate;
    // Equal rotations come back bit for bit, and even a nonzero rate is neither applied nor reset.
    EXPECT_EQ(SmoothDampRotation(q, q, rate, 0.3f, kFrame), q);
    EXPECT_EQ(rate, initialRate);
  }
}

TEST(MathUtilTest, RotationSmoothDampRateIsTheNormalisedChange) {
  const glm::quat current = Euler({0, 0, 0});
  glm::quat rate(0, 0, 0, 0);
  glm::quat next = SmoothDampRotation(current, Euler({0, 90, 0}), rate, 0.3f, kFrame);
  // The rate must match the change between the returned unit quaternions, not the change before
  // normalising. A turn about Y from the identity alters just y and w, so these two are compared.
  EXPECT_NEAR(rate.y, (next.y - current.y) / kFrame, 1e-3f);
  EXPECT_NEAR(rate.w, (next.w - current.w) / kFrame, 1e-3f);
  EXPECT_GT(rate.y, 0.0f);
}

}  // namespace
}  // namespace dt::math
