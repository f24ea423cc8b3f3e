#pragma once
// Lays a UTF-8 string out in lines of glyphs around a centre point: word wrap at a width,
// explicit line breaks, each line centred or left-aligned, the block centred vertically.

#include <cstdint>
#include <string_view>
#include <vector>

#include "render/GlyphAtlas.h"

namespace dt {

enum class TextAlign { Center, Left };

struct PlacedGlyph {
  const GlyphAtlas::Glyph* glyph;
  float x, y;  // pen on the baseline relative to the block centre, whole pixels, y up
  std::uint32_t codepoint;
};

class TextLayout {
 public:
  // boxWidth > 0 wraps lines at that width (a single long word still overflows) and is the
  // width left alignment starts from.
  void Build(GlyphAtlas& atlas, std::string_view text, int pixelSize, float boxWidth,
             TextAlign align);

  const std::vector<PlacedGlyph>& Glyphs() const { return placed_; }
  float Width() const { return width_; }
  float Height() const { return height_; }

 private:
  struct Line {
    std::size_t begin, end;
    float width;
  };
  std::vector<std::uint32_t> codepoints_;
  std::vector<float> advances_;
  std::vector<Line> lines_;
  std::vector<PlacedGlyph> placed_;
  float width_ = 0, height_ = 0;
};

// Decodes UTF-8, replacing malformed bytes with U+FFFD.
void DecodeUtf8(std::string_view text, std::vector<std::uint32_t>& out);
// Removes the last code point of a UTF-8 string (a Backspace in a text field).
void PopUtf8(std::string& text);

}  // namespace dt
