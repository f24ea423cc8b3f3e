// Tests of the world's small life drawn over the scene: what moves, how far, and that it goes
// on steadily with the clock.

#ifdef DICETRAIL_HAS_WINDOW

#include <gtest/gtest.h>

#include "render/AmbientMotion.h"

namespace dt {
namespace {

glm::vec3 Apply(const glm::mat4& m, glm::vec3 p) {
  return glm::vec3(m * glm::vec4(p, 1));
}

// The farthest a point moves from where the scene puts it over a minute of frames at 60 Hz,
// and the largest jump between two frames.
struct Reach {
  float farthest = 0, jump = 0;
};
Reach Measure(const char* mesh, glm::vec3 point, bool waiting, double from = 0) {
  Reach r;
  glm::vec3 last = Apply(AmbientTransform(mesh, from, 0.3f, waiting), point);
  for (int frame = 1; frame < 3600; ++frame) {
    const glm::vec3 p = Apply(AmbientTransform(mesh, from + frame / 60.0, 0.3f, waiting), point);
    r.farthest = std::max(r.farthest, glm::distance(p, point));
    r.jump = std::max(r.jump, glm::distance(p, last));
    last = p;
  }
  return r;
}

TEST(AmbientMotionTest, EachLivingThingMovesALittleAndSmoothly) {
  struct Case {
    const char* mesh;
    glm::vec3 point;  // a point of the mesh in its own frame
    bool waiting;
    float least, most;  // how far the point gets from its place over the minute
  };
  const Case cases[] = {
      {"cloud", {0, 0, 0}, false, 1.0f, 2.0f},
      {"goal_flag", {0.6f, 1.5f, 0}, false, 0.05f, 0.3f},
      {"round_tree", {0, 2, 0}, false, 0.02f, 0.12f},
      {"pine", {0, 2, 0}, false, 0.02f, 0.12f},
      {"palm", {0, 2, 0}, false, 0.02f, 0.12f},
      {"bandit", {0.3f, 1.5f, 0.2f}, true, 0.08f, 0.4f},
      {"dog", {0, 0.4f, 0.5f}, true, 0.08f, 0.4f},
      {"police", {0.3f, 1.5f, 0.2f}, true, 0.08f, 0.4f},
  };
  for (const Case& c : cases) {
    const Reach r = Measure(c.mesh, c.point, c.waiting);
    EXPECT_GE(r.farthest, c.least) << c.mesh;
    EXPECT_LE(r.farthest, c.most) << c.mesh;
    // Never a visible jump from one frame to the next.
    EXPECT_LT(r.jump, 0.02f) << c.mesh;
  }
}

TEST(AmbientMotionTest, WhatDoesNotLiveStaysWhereTheSceneSaysAndAnEnemyInAFightToo) {
  const char* still[] = {"tile", "bank", "cottage", "coin", "person_torso_0", ""};
  for (const char* mesh : still)
    EXPECT_EQ(Measure(mesh, {0.5f, 1, 0.5f}, true).farthest, 0) << mesh;
  // An enemy looks about only while it waits; in its fight it faces the figure.
  EXPECT_EQ(Measure("bandit", {0.3f, 1.5f, 0.2f}, false).farthest, 0);
}

TEST(AmbientMotionTest, TheMotionStaysSmoothAfterDaysOnTheClock) {
  const double days = 3 * 24 * 3600.0;
  const Reach r = Measure("cloud", {0, 0, 0}, false, days);
  EXPECT_GE(r.farthest, 1.0f);
  EXPECT_LT(r.jump, 0.02f);
}

TEST(AmbientMotionTest, NeighboursGetDifferentPhases) {
  const float a = PlacePhase({0, 0, 0}), b = PlacePhase({1.3f, 0, 0}), c = PlacePhase({0, 0, 1.3f});
  for (float p : {a, b, c}) {
    EXPECT_GE(p, 0);
    EXPECT_LT(p, 1);
  }
  EXPECT_GT(std::abs(a - b), 0.05f);
  EXPECT_GT(std::abs(a - c), 0.05f);
  EXPECT_EQ(PlacePhase({4, 0, 7}), PlacePhase({4, 0, 7}));
}

}  // namespace
}  // namespace dt

#endif
