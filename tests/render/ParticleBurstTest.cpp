// Tests of the particle bursts: the same play always looks the same, particles live their
// lifetime and looping effects keep going.

#ifdef DICETRAIL_HAS_WINDOW

#include <gtest/gtest.h>

#include <vector>

#include "render/ParticleBurst.h"

namespace dt {
namespace {

// Treats a burst as a function of settings, age and seed: At asks EmitParticles for the sprites of
// a single moment, around the fixed origin (1, 2, 3). Each call fills a fresh vector, so ages can
// be sampled in any order. Tests that compare two moments of one play pair the sprites by index,
// which needs the same seed and an unchanged order.
std::vector<ParticleSprite> At(const ParticleSettings& s, float age, std::uint32_t seed) {
  std::vector<ParticleSprite> out;
  EmitParticles(s, glm::vec3(1, 2, 3), age, seed, out);
  return out;
}

TEST(ParticleBurstTest, TheSamePlayGivesTheSameParticles) {
  ParticleSettings s;
  auto a = At(s, 0.3f, ParticleSeed("Smoke", 1));
  auto b = At(s, 0.3f, ParticleSeed("Smoke", 1));
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i].position, b[i].position);
  auto replay = At(s, 0.3f, ParticleSeed("Smoke", 2));
  EXPECT_NE(a[0].position, replay[0].position) << "a new play scatters differently";
  EXPECT_NE(ParticleSeed("Smoke", 1), ParticleSeed("Sparks", 1));
}

TEST(ParticleBurstTest, ParticlesStartTogetherSpreadAndFade) {
  ParticleSettings s;
  s.count = 20;
  auto start = At(s, 0, 7);
  ASSERT_EQ(start.size(), 20u);
  for (const ParticleSprite& p : start) {
    EXPECT_EQ(p.position, glm::vec3(1, 2, 3));
    EXPECT_FLOAT_EQ(p.color.w, s.color.w);
  }
  // At 70 percent of the lifetime no particle may be missing yet, so the index pairs below are
  // complete.
  auto later = At(s, s.lifetime * 0.7f, 7);
  ASSERT_EQ(later.size(), 20u);
  for (std::size_t i = 0; i < later.size(); ++i) {
    EXPECT_GT(glm::length(later[i].position - glm::vec3(1, 2, 3)), 0.1f);
    EXPECT_LT(later[i].color.w, start[i].color.w);
    EXPECT_LT(later[i].size, s.size * 1.31f);
  }
}

TEST(ParticleBurstTest, AShowerStartsAllOverItsAreaFadesInAndFalls) {
  ParticleSettings s;
  s.count = 200;
  s.area = {10, 4};
  s.speed = 0.5f;
  s.lifetime = 3;
  auto start = At(s, 0, 11);
  ASSERT_EQ(start.size(), 200u);
  // The bounds start inside out, so the first particle sets both of them.
  glm::vec2 lo(1e9f), hi(-1e9f);
  for (const ParticleSprite& p : start) {
    lo = glm::min(lo, glm::vec2(p.position));
    hi = glm::max(hi, glm::vec2(p.position));
    EXPECT_FLOAT_EQ(p.color.w, 0) << "a shower's particle fades in, never pops up";
  }
  // Around the origin (1, 2), over most of the area and not beyond it.
  EXPECT_GT(hi.x - lo.x, 8);
  // The area gives full extents, not half ones: {10, 4} allows a spread of at most 10 by 4, and
  // 200 particles are enough to cover more than 8 by 3 of it.
  EXPECT_LE(hi.x - lo.x, 10);
  EXPECT_GT(hi.y - lo.y, 3);
  EXPECT_LE(hi.y - lo.y, 4);
  auto later = At(s, 2.5f, 11);
  for (std::size_t i = 0; i < later.size(); ++i)
    EXPECT_LT(later[i].position.y, start[i].position.y) << "gravity pulls it down";
}

TEST(ParticleBurstTest, ABurstEndsAfterItsLifetimeButALoopGoesOn) {
  ParticleSettings s;
  s.count = 12;
  EXPECT_TRUE(At(s, s.lifetime + 0.01f, 3).empty());
  s.loop = true;
  // At 60 the loop is far past one lifetime and must still show its full count, not a thinned-out
  // rest.
  for (float age : {0.0f, 0.5f, 5.0f, 60.0f}) EXPECT_EQ(At(s, age, 3).size(), 12u) << age;
}

TEST(ParticleBurstTest, NothingIsEmittedForEmptyEffects) {
  ParticleSettings s;
  s.count = 0;
  EXPECT_TRUE(At(s, 0.1f, 1).empty());
  // Each step repairs the previous cause, so only one reason for an empty result is tested at a
  // time: no particles, then no lifetime, then a negative age.
  s.count = 5;
  s.lifetime = 0;
  EXPECT_TRUE(At(s, 0.1f, 1).empty());
  s.lifetime = 1;
  EXPECT_TRUE(At(s, -1.0f, 1).empty()) << "never played";
}

}  // namespace
}  // namespace dt

#endif  // DICETRAIL_HAS_WINDOW
