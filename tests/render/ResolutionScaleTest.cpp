// Tests of the canvas's pixel density: capped on dense screens, stepped down while frames are
// slow and back up once they are quick, on frame intervals fed by hand (no clock).

#ifdef DICETRAIL_HAS_WINDOW

#include <gtest/gtest.h>

#include "render/ResolutionScale.h"

namespace dt {
namespace {

// Feeds count frames of the same interval; returns how often the scale changed.
int Feed(ResolutionScale& scale, int count, double seconds) {
  int changes = 0;
  for (int i = 0; i < count; ++i) changes += scale.AddFrame(seconds) ? 1 : 0;
  return changes;
}

TEST(ResolutionScaleTest, CapsDenseScreensAndKeepsLowerOnesAtTheirOwnDensity) {
  const struct {
    float ratio, expected;
  } cases[] = {{3.0f, 2.0f}, {2.625f, 2.0f}, {2.0f, 2.0f}, {1.5f, 1.5f},
               {1.0f, 1.0f}, {0.75f, 0.75f}, {0.0f, 1.0f}};
  for (const auto& c : cases) {
    ResolutionScale scale(c.ratio);
    EXPECT_FLOAT_EQ(scale.PixelsPerCss(), c.expected) << c.ratio;
  }
}

TEST(ResolutionScaleTest, SlowFramesStepDownToOnePixelPerCssPixelAndNoFurther) {
  ResolutionScale scale(3.0f);
  const int window = ResolutionScale::kWindowFrames;
  EXPECT_EQ(Feed(scale, window - 1, 1.0 / 9), 0) << "judged only once a window is full";
  EXPECT_TRUE(scale.AddFrame(1.0 / 9));
  EXPECT_FLOAT_EQ(scale.PixelsPerCss(), 1.75f);
  Feed(scale, window * 10, 1.0 / 9);
  EXPECT_FLOAT_EQ(scale.PixelsPerCss(), 1.0f);
}

TEST(ResolutionScaleTest, QuickFramesRaiseTheScaleOnlyAfterSeveralWindowsInARow) {
  ResolutionScale scale(3.0f);
  const int window = ResolutionScale::kWindowFrames;
  Feed(scale, window * 2, 1.0 / 20);
  ASSERT_FLOAT_EQ(scale.PixelsPerCss(), 1.5f);
  // Quick windows broken by a middling one start counting again.
  Feed(scale, window * (ResolutionScale::kFastWindows - 1), 1.0 / 60);
  Feed(scale, window, 1.0 / 50);
  EXPECT_FLOAT_EQ(scale.PixelsPerCss(), 1.5f);
  Feed(scale, window * ResolutionScale::kFastWindows, 1.0 / 60);
  EXPECT_FLOAT_EQ(scale.PixelsPerCss(), 1.75f);
  Feed(scale, window * ResolutionScale::kFastWindows * 5, 1.0 / 60);
  EXPECT_FLOAT_EQ(scale.PixelsPerCss(), 2.0f) << "never above the cap";
}

TEST(ResolutionScaleTest, AHiddenPageOrAFixedStepRunLeavesTheScaleAlone) {
  ResolutionScale scale(3.0f);
  // Gaps of a hidden page are long but are not slow drawing.
  EXPECT_EQ(Feed(scale, ResolutionScale::kWindowFrames * 4, 1.5), 0);
  EXPECT_FLOAT_EQ(scale.PixelsPerCss(), 2.0f);
  ResolutionScale fixed(3.0f);
  fixed.SetAdaptive(false);
  EXPECT_EQ(Feed(fixed, ResolutionScale::kWindowFrames * 4, 1.0 / 5), 0);
  EXPECT_FLOAT_EQ(fixed.PixelsPerCss(), 2.0f);
}

}  // namespace
}  // namespace dt

#endif
