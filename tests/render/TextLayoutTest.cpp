// Tests of UTF-8 decoding, glyph baking and the layout of text lines around a centre.

#ifdef DICETRAIL_HAS_WINDOW

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "platform/Log.h"
#include "render/GlyphAtlas.h"
#include "render/TextFace.h"
#include "render/TextLayout.h"

namespace dt {
namespace {

// Checks the way from bytes to placed glyphs: choosing a font file, decoding and trimming UTF-8,
// baking glyphs into an atlas, and breaking and aligning lines. Tests that measure real glyphs
// share a fixture that loads this font and skips them when it cannot be loaded. Build replaces the
// layout's previous result and places glyphs around an origin at the centre, with y pointing up,
// so one test can lay out several strings in turn.
const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

TEST(TextLayoutTest, TheGameFaceFallsBackToDejaVuWithOneLogLineWhenMissing) {
  // The expected log line is kept off the console. The switch is global, so it is turned back on
  // at the end.
  Log::SetStdout(false);
  LogCapture log;
  // A path asked for explicitly comes back as given, with no log line; only the default face in
  // the second argument is replaced when its file is missing.
  EXPECT_EQ(ChooseTextFace("/some/face.ttf"), "/some/face.ttf") << "a face asked for is used";
  EXPECT_EQ(ChooseTextFace("", kFont), kFont) << "a face that is there is used";
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_EQ(ChooseTextFace("", "/no/such/face.ttf"), kFallbackFacePath);
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_NE(log.Lines()[0].find("/no/such/face.ttf"), std::string::npos) << log.Lines()[0];
  Log::SetStdout(true);
}

TEST(TextLayoutTest, DecodesUtf8AndReplacesBrokenBytes) {
  struct Case {
    std::string text;
    std::vector<std::uint32_t> codepoints;
  };
  // For the euro sign, E2 82 AC carries the bits 2, 02 and 2C, giving 0x2000 + 0x80 + 0x2C =
  // 0x20AC. Broken input yields one U+FFFD per bad byte, so the two bytes of a cut-off sequence
  // give two, and a valid byte after a bad one survives. Some literals are split because a hex
  // escape would otherwise swallow the letter that follows.
  const Case cases[] = {
      {"A1", {'A', '1'}},
      {"\xC3\xA9", {0xE9}},             // é
      {"\xE2\x82\xAC", {0x20AC}},       // €
      {"\xF0\x9F\x98\x80", {0x1F600}},  // an emoji outside the basic plane
      {"\xFF"
       "a",
       {0xFFFD, 'a'}},                 // not a lead byte
      {"\xE2\x82", {0xFFFD, 0xFFFD}},  // cut short
      {"\xC3"
       "A",
       {0xFFFD, 'A'}},  // a lead byte without its continuation
  };
  std::vector<std::uint32_t> out;
  for (const Case& c : cases) {
    // The vector is reused between cases, so decoding must replace its contents and not append.
    DecodeUtf8(c.text, out);
    EXPECT_EQ(out, c.codepoints) << c.text;
  }
}

TEST(TextLayoutTest, PopRemovesOneWholeCodePoint) {
  struct Case {
    std::string before, after;
  };
  // The last code point goes with all its bytes, two for é and three for €, and an empty string
  // stays empty.
  const Case cases[] = {{"12", "1"}, {"a\xC3\xA9", "a"}, {"\xE2\x82\xAC", ""}, {"", ""}};
  for (const Case& c : cases) {
    std::string text = c.before;
    PopUtf8(text);
    EXPECT_EQ(text, c.after);
  }
}

class TextLayoutFontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    if (!atlas_.LoadFont(kFont, &error)) GTEST_SKIP() << error;
  }
  // Glyphs of one line share the same y, so the size of the set is the number of lines. It is
  // sorted upwards, so the lowest line comes first.
  std::set<float> Baselines() const {
    std::set<float> lines;
    for (const PlacedGlyph& g : layout_.Glyphs()) lines.insert(g.y);
    return lines;
  }
  GlyphAtlas atlas_{512};
  TextLayout layout_;
};

TEST_F(TextLayoutFontTest, CentresALineOnTheOrigin) {
  layout_.Build(atlas_, "1250", 40, 0, TextAlign::Center);
  ASSERT_EQ(layout_.Glyphs().size(), 4u);
  const PlacedGlyph& first = layout_.Glyphs().front();
  const PlacedGlyph& last = layout_.Glyphs().back();
  // The edges of the ink, not the pen positions. Blank space beside the outer digits differs,
  // hence the tolerance of a few pixels.
  float left = first.x + first.glyph->left, right = last.x + last.glyph->right;
  EXPECT_NEAR(left, -right, 3.0f);
  // Digits stand on the baseline with their middle on the centre line.
  float top = first.y + first.glyph->top, bottom = first.y + first.glyph->bottom;
  EXPECT_NEAR(top, -bottom, 3.0f);
  // Glyphs must land on whole pixels horizontally; the cast drops any fraction, so a fractional x
  // would differ.
  for (const PlacedGlyph& g : layout_.Glyphs())
    EXPECT_EQ(g.x, static_cast<float>(static_cast<int>(g.x)));
}

TEST_F(TextLayoutFontTest, WrapsAtSpacesWithinTheBoxAndStacksLinesAroundTheCentre) {
  layout_.Build(atlas_, "one two three", 30, 100, TextAlign::Center);
  EXPECT_EQ(Baselines().size(), 3u);
  EXPECT_LE(layout_.Width(), 100.0f);
  EXPECT_NEAR(layout_.Height(), 3 * atlas_.LineHeight(30), 3.0f);
  // The middle line sits on the centre.
  float middle = *std::next(Baselines().begin());
  // The baseline lies half a capital's height below the centre, so that the letters, not the
  // baseline, are centred.
  EXPECT_NEAR(middle + atlas_.CapHeight(30) / 2, 0.0f, 1.0f);

  layout_.Build(atlas_, "one two three", 30, 0, TextAlign::Center);
  EXPECT_EQ(Baselines().size(), 1u) << "without a box nothing wraps";
  // A newline breaks the line even when no box width is given.
  layout_.Build(atlas_, "one\ntwo", 30, 0, TextAlign::Center);
  EXPECT_EQ(Baselines().size(), 2u);
}

TEST_F(TextLayoutFontTest, ALongWordOverflowsInsteadOfBreaking) {
  // There is no space to break at, so the word stays on one line and Width reports the overflow,
  // which a caller can use to shrink the text.
  layout_.Build(atlas_, "unbreakable", 30, 40, TextAlign::Center);
  EXPECT_EQ(Baselines().size(), 1u);
  EXPECT_GT(layout_.Width(), 40.0f);
}

TEST_F(TextLayoutFontTest, TrailingBlanksDoNotShiftCentredText) {
  layout_.Build(atlas_, "42", 40, 0, TextAlign::Center);
  float plain = layout_.Glyphs().front().x;
  // Counting the three blanks in the width would move the digits left by half the blanks' advance.
  layout_.Build(atlas_, "42   ", 40, 0, TextAlign::Center);
  EXPECT_EQ(layout_.Glyphs().front().x, plain);
}

TEST_F(TextLayoutFontTest, LeftAlignmentStartsAtTheBoxEdge) {
  layout_.Build(atlas_, "7", 40, 200, TextAlign::Left);
  ASSERT_EQ(layout_.Glyphs().size(), 1u);
  // A 200 pixel box centred on the origin has its left edge at -100. This is the pen position, not
  // the edge of the ink.
  EXPECT_EQ(layout_.Glyphs()[0].x, -100.0f);
}

TEST_F(TextLayoutFontTest, GlyphsAreCachedPerSizeAndMarkTheAtlasDirty) {
  // Start from an empty dirty range, so that the rows seen below come from the glyph baked next.
  atlas_.ClearDirty();
  const GlyphAtlas::Glyph& a = atlas_.Get('A', 32);
  EXPECT_TRUE(a.visible);
  EXPECT_LT(atlas_.DirtyFirstRow(), atlas_.DirtyEndRow());
  atlas_.ClearDirty();
  // The same address shows that the second request found the stored entry and baked nothing.
  EXPECT_EQ(&atlas_.Get('A', 32), &a);
  EXPECT_GE(atlas_.DirtyFirstRow(), atlas_.DirtyEndRow()) << "a cached glyph changes nothing";
  const GlyphAtlas::Glyph& big = atlas_.Get('A', 64);
  // Twice the size gives about twice the height, give or take rounding to pixels. The first glyph
  // is still read here, so adding an entry must leave earlier references valid.
  EXPECT_NEAR(big.top - big.bottom, 2 * (a.top - a.bottom), 2.0f);
  EXPECT_FALSE(atlas_.Get(' ', 32).visible);
  // A space has nothing to draw but still moves the pen.
  EXPECT_GT(atlas_.Get(' ', 32).advance, 0);
}

TEST_F(TextLayoutFontTest, AFullAtlasIsEmptiedAtTheNextFrame) {
  GlyphAtlas small(64);
  ASSERT_TRUE(small.LoadFont(kFont, nullptr));
  // Big glyphs of distinct sizes soon fill 64 x 64 pixels.
  bool missed = false;
  // Each size is baked as its own glyph, so the loop uses up room until one no longer fits and
  // comes back invisible.
  for (int size = 30; size < 60 && !missed; ++size) missed = !small.Get('W', size).visible;
  ASSERT_TRUE(missed);
  // Room is made only here, between frames; within a frame a glyph that does not fit is just not
  // drawn.
  small.BeginFrame();
  EXPECT_TRUE(small.Get('W', 30).visible);
}

TEST(GlyphAtlasTest, AMissingFontIsReportedByPath) {
  GlyphAtlas atlas(64);
  std::string error;
  EXPECT_FALSE(atlas.LoadFont("/nonexistent/font.ttf", &error));
  EXPECT_NE(error.find("/nonexistent/font.ttf"), std::string::npos);
  EXPECT_FALSE(atlas.HasFont());
  // Asking for a glyph without a font is allowed and gives an invisible one.
  EXPECT_FALSE(atlas.Get('A', 20).visible);
}

TEST(GlyphAtlasTest, FontSizesAreExactWhenSmallAndOnAFinLadderWhenLarge) {
  for (int px = 1; px <= 40; ++px) EXPECT_EQ(QuantizeFontPixels(static_cast<float>(px)), px);
  int previous = 0;
  std::set<int> sizes;
  // Steps of half a pixel give 720 inputs, which must never round to a smaller size than the one
  // before and must stay within 2.5 percent, so 1 pixel at 40 and 5 at 200.
  for (float px = 40; px < 400; px += 0.5f) {
    int q = QuantizeFontPixels(px);
    EXPECT_GE(q, previous);
    EXPECT_NEAR(q, px, px * 0.025f) << px;
    previous = q;
    sizes.insert(q);
  }
  EXPECT_LT(sizes.size(), 70u) << "large sizes share baked sizes";
  // Zero and negative sizes are raised to the smallest size, 1.
  EXPECT_EQ(QuantizeFontPixels(0), 1);
  EXPECT_EQ(QuantizeFontPixels(-5), 1);
}

TEST_F(TextLayoutFontTest, AnOutlineGlyphIsTheGlyphGrownByItsRimAllRound) {
  const GlyphAtlas::Glyph fill = atlas_.Get('O', 40);
  const GlyphAtlas::Glyph rimmed = atlas_.GetOutline('O', 40, 3);
  ASSERT_TRUE(fill.visible && rimmed.visible);
  EXPECT_EQ(rimmed.left, fill.left - 3);
  EXPECT_EQ(rimmed.right, fill.right + 3);
  EXPECT_EQ(rimmed.bottom, fill.bottom - 3);
  EXPECT_EQ(rimmed.top, fill.top + 3);
  // With equal advances, outline and fill can be laid out at the same pen positions.
  EXPECT_EQ(rimmed.advance, fill.advance);

  const int size = atlas_.Size();
  auto at = [&](const GlyphAtlas::Glyph& g, int x, int y) {  // x, y from the box's corner
    // Texture coordinates are fractions of the atlas: column 37 of 512 is stored as 37/512, and
    // multiplying by 512 gives it back. Rounding removes any float error.
    const int u = static_cast<int>(std::lround(g.u0 * static_cast<float>(size))) + x;
    const int v = static_cast<int>(std::lround(g.v0 * static_cast<float>(size))) + y;
    // The atlas holds one value per pixel, row after row.
    return static_cast<int>(atlas_.Pixels()[static_cast<std::size_t>(v * size + u)]);
  };
  const int w = static_cast<int>(fill.right - fill.left),
            h = static_cast<int>(fill.top - fill.bottom);
  int grown = 0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // Wherever the glyph has ink, its outline has at least as much, three pixels on.
      EXPECT_GE(at(rimmed, x + 3, y + 3), at(fill, x, y)) << x << "," << y;
      // Counts pixels inside the glyph's own box that only the outline covers.
      if (at(fill, x, y) == 0 && at(rimmed, x + 3, y + 3) > 0) ++grown;
    }
  }
  EXPECT_GT(grown, 0) << "the rim reaches past the glyph's own ink (into the O's hole)";
  EXPECT_EQ(at(rimmed, 0, 0), 0) << "a disc, not a square: the box's corner stays empty";
}

}  // namespace
}  // namespace dt

#endif  // DICETRAIL_HAS_WINDOW
