// Tests of the motion drawn for animator states.

#ifdef DICETRAIL_HAS_WINDOW

#include <gtest/gtest.h>

#include "render/ProceduralMotion.h"

namespace dt {
namespace {

glm::vec3 Apply(const glm::mat4& m, glm::vec3 p) {
  return glm::vec3(m * glm::vec4(p, 1));
}

TEST(ProceduralMotionTest, StateNamesChooseTheirMotion) {
  struct Case {
    const char* state;
    MotionKind kind;
  };
  const Case cases[] = {
      {"Idle", MotionKind::Idle},       {"Walk", MotionKind::Walk}, {"Win", MotionKind::Win},
      {"Kick", MotionKind::Kick},       {"Fall", MotionKind::Fall}, {"FallDown", MotionKind::Fall},
      {"Bite", MotionKind::Bite},       {"spin", MotionKind::Spin}, {"Run", MotionKind::Walk},
      {"Collect", MotionKind::Collect}, {"Wave", MotionKind::None}, {"", MotionKind::None}};
  for (const Case& c : cases) EXPECT_EQ(MotionForState(c.state), c.kind) << c.state;
}

TEST(ProceduralMotionTest, NoMotionIsTheIdentityAtAnyTime) {
  for (float t : {0.0f, 0.3f, 5.0f}) EXPECT_EQ(MotionTransform(MotionKind::None, t), glm::mat4(1));
}

TEST(ProceduralMotionTest, AFallTipsTheFigureOverAboutItsFeetAndStaysDown) {
  EXPECT_EQ(MotionTransform(MotionKind::Fall, 0), glm::mat4(1));
  for (float t : {0.6f, 3.0f}) {
    glm::mat4 m = MotionTransform(MotionKind::Fall, t);
    glm::vec3 head = Apply(m, {0, 1, 0});
    EXPECT_NEAR(head.y, 0, 1e-4f) << "lying down at " << t;
    EXPECT_NEAR(glm::length(Apply(m, glm::vec3(0))), 0, 1e-5f) << "the feet stay put";
  }
}

TEST(ProceduralMotionTest, JumpsLiftOffTheGroundAndComeBack) {
  float highest = 0;
  for (float t = 0; t < 1.2f; t += 0.01f) {
    float y = Apply(MotionTransform(MotionKind::Win, t), glm::vec3(0)).y;
    EXPECT_GE(y, -1e-4f);
    highest = std::max(highest, y);
  }
  EXPECT_GT(highest, 0.4f);
  EXPECT_NEAR(Apply(MotionTransform(MotionKind::Win, 0.6f), glm::vec3(0)).y, 0, 1e-3f);
}

TEST(ProceduralMotionTest, IdleAndWalkStayCloseToThePose) {
  for (float t = 0; t < 3; t += 0.05f) {
    EXPECT_LT(Apply(MotionTransform(MotionKind::Idle, t), glm::vec3(0)).y, 0.05f);
    EXPECT_LT(glm::length(Apply(MotionTransform(MotionKind::Walk, t), glm::vec3(0))), 0.12f);
  }
}

TEST(ProceduralMotionTest, KickAndBiteAreOverAfterAMoment) {
  EXPECT_EQ(MotionTransform(MotionKind::Kick, 1.0f), glm::mat4(1));
  EXPECT_EQ(MotionTransform(MotionKind::Bite, 1.0f), glm::mat4(1));
  // Mid-kick the figure leans forward (+z).
  EXPECT_GT(Apply(MotionTransform(MotionKind::Kick, 0.22f), {0, 1, 0}).z, 0.3f);
  EXPECT_GT(Apply(MotionTransform(MotionKind::Bite, 0.17f), glm::vec3(0)).z, 0.2f);
}

}  // namespace
}  // namespace dt

#endif  // DICETRAIL_HAS_WINDOW
