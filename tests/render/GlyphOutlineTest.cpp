// An outlined glyph is its plain coverage grown by the rim: every pixel holds the highest coverage
// of the plain glyph within a disc of that radius, checked here pixel by pixel against the disc
// looked at in full.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "render/GlyphAtlas.h"
#include "render/TextFace.h"

namespace dt {
namespace {

// A copy of one glyph's coverage, row by row, with pixel (x, y) at index y * width + x.
struct Bitmap {
  int width = 0, height = 0;
  std::vector<std::uint8_t> pixels;
  // Outside the bitmap coverage reads as 0, so the disc below may hang over the plain glyph's
  // edges without a bounds check of its own.
  [[nodiscard]] int At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    return pixels[static_cast<std::size_t>(y * width + x)];
  }
};

// The glyph's pixels as placed in the atlas.
Bitmap Cut(const GlyphAtlas& atlas, const GlyphAtlas::Glyph& glyph) {
  // The glyph's u and v are fractions of the atlas side. The products are rounded, since
  // truncating one that lands just under a whole number would lose a pixel.
  const float size = static_cast<float>(atlas.Size());
  const int x0 = static_cast<int>(std::lround(glyph.u0 * size));
  const int y0 = static_cast<int>(std::lround(glyph.v0 * size));
  Bitmap b;
  b.width = static_cast<int>(std::lround(glyph.u1 * size)) - x0;
  b.height = static_cast<int>(std::lround(glyph.v1 * size)) - y0;
  for (int y = 0; y < b.height; ++y)
    for (int x = 0; x < b.width; ++x)
      b.pixels.push_back(
          atlas.Pixels()[static_cast<std::size_t>((y0 + y) * atlas.Size() + x0 + x)]);
  return b;
}

TEST(GlyphOutlineTest, AnOutlineIsThePlainGlyphGrownByADiscOfItsRim) {
  GlyphAtlas atlas(1024);
  if (!atlas.LoadFont(ChooseTextFace(""), nullptr)) GTEST_SKIP() << "no font face here";
  struct Case {
    char32_t codepoint;
    int pixels, rim;
  };
  const Case cases[] = {{U'A', 40, 1},  {U'W', 64, 3},  {U'1', 90, 6},
                        {U'g', 120, 9}, {U'O', 30, 12}, {U'.', 50, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.codepoint)) + " at " + std::to_string(c.pixels) +
                 " px, rim " + std::to_string(c.rim));
    // Cut copies the pixels out, so the plain glyph stays as read whatever GetOutline then does to
    // the atlas.
    const Bitmap plain = Cut(atlas, atlas.Get(c.codepoint, c.pixels));
    const Bitmap outline = Cut(atlas, atlas.GetOutline(c.codepoint, c.pixels, c.rim));
    ASSERT_EQ(outline.width, plain.width + 2 * c.rim);
    ASSERT_EQ(outline.height, plain.height + 2 * c.rim);
    int mismatches = 0;
    for (int y = 0; y < outline.height; ++y) {
      for (int x = 0; x < outline.width; ++x) {
        int best = 0;
        for (int dy = -c.rim; dy <= c.rim; ++dy) {
          // Half the disc's width on this row, rounded down: with rim 5, row dy = 3 gives sqrt(25
          // - 9) = 4, and dy = 5 gives 0, a single pixel.
          const int reach =
              static_cast<int>(std::sqrt(static_cast<float>(c.rim * c.rim - dy * dy)));
          for (int dx = -reach; dx <= reach; ++dx)
            best = std::max(best, plain.At(x - c.rim + dx, y - c.rim + dy));
        }
        // Mismatches are counted so that a wrong outline fails once per case, not once per pixel.
        if (outline.At(x, y) != best) ++mismatches;
      }
    }
    EXPECT_EQ(mismatches, 0);
    // Two blank bitmaps would agree everywhere, so the outline must also hold some nearly full
    // coverage.
    EXPECT_GT(*std::max_element(outline.pixels.begin(), outline.pixels.end()), 200);
  }
}

}  // namespace
}  // namespace dt
