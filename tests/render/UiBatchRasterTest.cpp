// Tests of drawing interface shapes on the CPU: a circle covers its inside, not its outside, at its
// exact size, and a later shape is blended over an earlier one.

#ifdef DICETRAIL_HAS_WINDOW

#include <gtest/gtest.h>

#include "render/UiBatchRaster.h"

namespace dt {
namespace {

struct Pixel {
  int r, g, b, a;
};
Pixel At(const std::vector<std::uint8_t>& rgba, int width, int x, int yFromTop) {
  const std::size_t i = (static_cast<std::size_t>(yFromTop) * width + x) * 4;
  return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

TEST(UiBatchRasterTest, ShapesCoverTheirInsideAtTheirSizeAndBlendInOrder) {
  UiBatch batch;
  batch.Clear(1.0f);
  batch.RoundRect({32, 32}, {64, 64}, 0, {0, 0, 1, 1});  // the whole image blue
  batch.Circle({32, 40}, 16, {1, 0, 0, 1});              // a red circle above the middle
  batch.RoundRect({8, 8}, {8, 8}, 0, {0, 1, 0, 0.5f});   // half-green over blue, bottom left
  std::vector<std::uint8_t> rgba;
  RasteriseShapes(batch, 64, 64, rgba);
  ASSERT_EQ(rgba.size(), 64u * 64u * 4u);
  const struct {
    int x, yFromTop;
    Pixel expected;
  } cases[] = {
      {32, 24, {255, 0, 0, 255}},   // the circle's centre (y up 40 is 24 from the top)
      {32, 50, {0, 0, 255, 255}},   // below the circle
      {2, 2, {0, 0, 255, 255}},     // top left corner
      {8, 56, {0, 128, 128, 255}},  // the half-green square
  };
  for (const auto& c : cases) {
    const Pixel p = At(rgba, 64, c.x, c.yFromTop);
    EXPECT_NEAR(p.r, c.expected.r, 1) << c.x << "," << c.yFromTop;
    EXPECT_NEAR(p.g, c.expected.g, 1) << c.x << "," << c.yFromTop;
    EXPECT_NEAR(p.b, c.expected.b, 1) << c.x << "," << c.yFromTop;
    EXPECT_EQ(p.a, c.expected.a) << c.x << "," << c.yFromTop;
  }
  // The circle's edge, 16 px right of its centre, falls between two pixels: its size is exact.
  EXPECT_EQ(At(rgba, 64, 47, 24).r, 255);
  EXPECT_EQ(At(rgba, 64, 48, 24).r, 0);
}

}  // namespace
}  // namespace dt

#endif
