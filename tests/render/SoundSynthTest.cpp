// Tests of the synthesised sound effects.

#ifdef DICETRAIL_HAS_WINDOW

#include <gtest/gtest.h>

#include <cmath>

#include "render/SoundSynth.h"

namespace dt {
namespace {

// Judges the synthesised effects by their raw samples: length, peak level and repeatability for
// known names, then silence for an unknown name and a length that follows the sample rate.
TEST(SoundSynthTest, EveryEffectIsShortAudibleAndInRange) {
  const int rate = 48000;
  for (std::string_view name : {"dice_hit", "step", "coin", "power", "hit", "win", "lose", "tap"}) {
    std::vector<float> samples = SoundSynth::Make(name, rate);
    ASSERT_FALSE(samples.empty()) << name;
    // Samples divided by rate give seconds, so at 48000 the limits below mean more than 960 and
    // fewer than 57600 samples.
    const double seconds = static_cast<double>(samples.size()) / rate;
    EXPECT_GT(seconds, 0.02) << name;
    EXPECT_LT(seconds, 1.2) << name;
    float peak = 0;
    for (float s : samples) peak = std::max(peak, std::abs(s));
    EXPECT_GT(peak, 0.1f) << name;
    EXPECT_LE(peak, 1.0f) << name;
    EXPECT_EQ(samples, SoundSynth::Make(name, rate)) << name << " is the same every time";
  }
  EXPECT_EQ(SoundSynth::Names().size(), 10u);
}

TEST(SoundSynthTest, UnknownNamesAreSilentAndRatesScaleTheLength) {
  EXPECT_TRUE(SoundSynth::Make("explosion", 48000).empty());
  // Half the rate needs half the samples for the same duration; the tolerance leaves room for
  // rounding.
  EXPECT_NEAR(static_cast<double>(SoundSynth::Make("coin", 22050).size()) /
                  static_cast<double>(SoundSynth::Make("coin", 44100).size()),
              0.5, 0.01);
}

}  // namespace
}  // namespace dt

#endif  // DICETRAIL_HAS_WINDOW
