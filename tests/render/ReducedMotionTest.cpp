// Tests of the reduced-motion setting: confetti bursts become sparse and slow and camera glides
// short, and with the setting off (every headless run) nothing changes.

#ifdef DICETRAIL_HAS_WINDOW

#include <gtest/gtest.h>

#include "platform/Motion.h"
#include "platform/ParticleSystem.h"
#include "render/ParticleBurst.h"

namespace dt {
namespace {

struct MotionReset {
  ~MotionReset() { Motion::SetReduced(false); }
};

TEST(ReducedMotionTest, BurstsAreSparseAndSlowAndGlidesShortOnlyWhenAskedFor) {
  MotionReset reset;
  ParticleSystem confetti;
  confetti._count = 55;
  confetti._speed = 0.8f;
  const struct {
    bool reduced;
    int count;
    float speed, glide;
  } cases[] = {{false, 55, 0.8f, 0.3f}, {true, 14, 0.4f, 0.075f}};
  for (const auto& c : cases) {
    Motion::SetReduced(c.reduced);
    const ParticleSettings s = SettingsOf(confetti);
    EXPECT_EQ(s.count, c.count) << c.reduced;
    EXPECT_FLOAT_EQ(s.speed, c.speed) << c.reduced;
    EXPECT_FLOAT_EQ(Motion::GlideTime(0.3f), c.glide) << c.reduced;
  }
  confetti._count = 1;
  Motion::SetReduced(true);
  EXPECT_EQ(SettingsOf(confetti).count, 1) << "a single particle stays";
}

}  // namespace
}  // namespace dt

#endif
