#pragma once
// Puts text into a UiBatch: lays it out at the pixel size that matches the screen scale, snaps
// it to whole pixels and gives light text a soft drop shadow for contrast on bright scenes.

#include <glm/glm.hpp>
#include <string_view>

#include "render/GlyphAtlas.h"
#include "render/TextLayout.h"
#include "render/UiBatch.h"

namespace dt {

class TextPainter {
 public:
  explicit TextPainter(GlyphAtlas& atlas) : atlas_(atlas) {}

  // centre and box in reference units, fontSize in reference pixels. Text wider than a box
  // width > 0 wraps at spaces, and a word that still does not fit is shrunk to fit. Returns the
  // width of the widest line in reference units. outline > 0 rims the glyphs in dark navy, that
  // many reference pixels wide, for text over busy scenery.
  float Draw(UiBatch& batch, std::string_view text, glm::vec2 centre, float fontSize,
             glm::vec4 color, glm::vec2 box, TextAlign align = TextAlign::Center, float angle = 0,
             float outline = 0);

  // The width Draw gives text on one line (no box), in reference units.
  float Width(const UiBatch& batch, std::string_view text, float fontSize);

  GlyphAtlas& Atlas() { return atlas_; }

 private:
  // rim > 0 draws each glyph's outline form at `pixels`, grown by rim pixels, instead of the
  // glyph itself.
  void Emit(UiBatch& batch, glm::vec2 centrePixels, glm::vec4 color, float angle, int pixels = 0,
            int rim = 0);
  GlyphAtlas& atlas_;
  TextLayout layout_;
};

}  // namespace dt
