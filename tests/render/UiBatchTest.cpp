// Tests of the screen-space triangle batch: shapes cover exactly their area and the draw runs
// keep the painting order.

#ifdef DICETRAIL_HAS_WINDOW

#include <gtest/gtest.h>

#include <cmath>

#include "render/UiBatch.h"

namespace dt {
namespace {

// Area covered by the batch's triangles, in square pixels.
float Area(const UiBatch& batch) {
  // Summed over separate triangles, so a spot covered twice counts twice. That is how a test can
  // tell exact cover from overlapping pieces.
  const auto& v = batch.Vertices();
  const auto& idx = batch.Indices();
  float area = 0;
  // The bound i + 2 < size also holds for an empty batch, which gives an area of 0.
  for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
    glm::vec2 a = v[idx[i]].position, b = v[idx[i + 1]].position, c = v[idx[i + 2]].position;
    // Half the cross product of two edges; abs makes the winding order irrelevant.
    area += std::abs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) * 0.5f;
  }
  return area;
}

TEST(UiBatchTest, APanelIsCoveredOnceWithAFlatMiddle) {
  UiBatch batch;
  batch.Clear(2.0f);
  // Scale 2 turns the 200 x 100 size into 400 x 200, and 1.5 on each side makes 403 x 203.
  batch.RoundRect({100, 100}, {200, 100}, 20, {1, 1, 1, 1});
  // 400 x 200 pixels plus 1.5 pixels of smooth edge all round.
  EXPECT_NEAR(Area(batch), 403.0f * 203.0f, 1.0f);
  // The shape kind travels as a float in params.w, so the constant is cast before comparing.
  int flat = 0;
  for (const UiVertex& v : batch.Vertices())
    if (v.params.w == static_cast<float>(UiBatch::kFlat)) ++flat;
  EXPECT_EQ(flat, 4) << "one solid piece in the middle";
}

TEST(UiBatchTest, RingsAndShadowsLeaveTheirMiddleOut) {
  UiBatch batch;
  batch.Clear(1.0f);
  batch.RoundRect({100, 100}, {200, 100}, 10, {1, 1, 1, 1}, {1, 1, 1, 1}, 0, 3);
  const float ring = Area(batch);
  // Filled, the shape would cover about 203 x 103 = 20909 pixels; a ring must stay below half of
  // that.
  EXPECT_LT(ring, 203.0f * 103.0f * 0.5f);
  // Lower bound: the 600 pixel outline times the border width of 3 gives 1800.
  EXPECT_GT(ring, 2 * (200.0f + 100.0f) * 3.0f);
  // Without this the ring's triangles would be added to the shadow's area.
  batch.Clear(1.0f);
  batch.Shadow({100, 100}, {200, 100}, 10, 12, {0, 0, 0, 0.3f});
  // 227 x 127 is the size grown by the blur of 12 and the 1.5 edge on each side.
  EXPECT_LT(Area(batch), 227.0f * 127.0f * 0.6f);
}

TEST(UiBatchTest, SmallShapesAndInvisibleOnesStaySimple) {
  UiBatch batch;
  batch.Clear(1.0f);
  batch.Circle({10, 10}, 6, {1, 0, 0, 1});
  EXPECT_EQ(batch.Vertices().size(), 4u);
  // Alpha 0 here and width 0 in the next call: each must leave the circle's four vertices as they
  // are.
  batch.RoundRect({10, 10}, {50, 50}, 5, {1, 0, 0, 0});
  batch.RoundRect({10, 10}, {0, 50}, 5, {1, 0, 0, 1});
  EXPECT_EQ(batch.Vertices().size(), 4u) << "transparent and empty shapes add nothing";
}

TEST(UiBatchTest, RunsFollowThePaintingOrder) {
  UiBatch batch;
  batch.Clear(1.0f);
  const glm::vec2 quad[4] = {{0, 0}, {8, 0}, {8, 8}, {0, 8}};
  batch.RoundRect({10, 10}, {20, 20}, 4, {1, 1, 1, 1});
  batch.Triangle({0, 0}, {5, 0}, {0, 5}, {1, 1, 1, 1});
  batch.GlyphQuad(quad, {0, 0, 1, 1}, {1, 1, 1, 1});
  batch.GlyphQuad(quad, {0, 0, 1, 1}, {1, 1, 1, 1});
  batch.RoundRect({10, 10}, {20, 20}, 4, {1, 1, 1, 1});
  ASSERT_EQ(batch.Runs().size(), 3u);
  EXPECT_FALSE(batch.Runs()[0].glyphs);
  // Six indices for the small rectangle's quad and three for the triangle share one run, as
  // neither is a glyph.
  EXPECT_EQ(batch.Runs()[0].indexCount, 9u);
  EXPECT_TRUE(batch.Runs()[1].glyphs);
  EXPECT_EQ(batch.Runs()[1].firstIndex, 9u);
  // Two glyph quads of six indices each merge into one run, which starts where the first ended.
  EXPECT_EQ(batch.Runs()[1].indexCount, 12u);
  EXPECT_FALSE(batch.Runs()[2].glyphs);
  // The last run must reach the end of the index list, or some triangles would never be drawn.
  EXPECT_EQ(batch.Runs()[2].firstIndex + batch.Runs()[2].indexCount, batch.Indices().size());
}

}  // namespace
}  // namespace dt

#endif  // DICETRAIL_HAS_WINDOW
