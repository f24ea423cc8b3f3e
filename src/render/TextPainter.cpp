/*
 * Draws strings by laying them out in viewport pixels and emitting one atlas quad per visible
 * glyph. Draw and Width share layout_, and Emit reads whatever was built last, so nothing may
 * rebuild the layout between Build and the Emit calls that use it.
 */
#include "render/TextPainter.h"

#include <algorithm>
#include <cmath>

namespace dt {

float TextPainter::Draw(UiBatch& batch, std::string_view text, glm::vec2 centre, float fontSize,
                        glm::vec4 color, glm::vec2 box, TextAlign align, float angle,
                        float outline) {
  if (text.empty() || color.w <= 0 || fontSize <= 0 || !atlas_.HasFont()) return 0;
  const float scale = batch.Scale();
  const float boxWidth = box.x * scale;
  int pixels = QuantizeFontPixels(fontSize * scale);
  layout_.Build(atlas_, text, pixels, boxWidth, align);
  if (boxWidth > 0 && layout_.Width() > boxWidth) {
    // Wrapping has already been tried, so one word is too wide. A 250 pixel line in a 200 pixel
    // box scales by 0.8; the floor of 0.5 means a very long word can still overflow.
    float shrink = std::max(boxWidth / layout_.Width(), 0.5f);
    pixels = QuantizeFontPixels(static_cast<float>(pixels) * shrink);
    layout_.Build(atlas_, text, pixels, boxWidth, align);
  }
  glm::vec2 c = centre * scale;
  // Glyph offsets are whole pixels, so a whole-pixel centre keeps upright text sharp.
  if (angle == 0) c = glm::round(c);
  const float luminance = 0.3f * color.x + 0.59f * color.y + 0.11f * color.z;
  if (outline > 0) {
    // One quad per glyph from its grown form in the atlas: eight shifted copies would shade
    // every pixel of the text nine times, which a software rasteriser feels on big titles.
    const int rim = static_cast<int>(std::max(1.0f, std::round(outline * scale)));
    const glm::vec4 dark(0.05f, 0.08f, 0.18f, 0.9f * color.w);
    Emit(batch, c, dark, angle, pixels, rim);
  } else if (luminance > 0.6f) {
    float drop = std::max(1.0f, std::round(static_cast<float>(pixels) * 0.06f));
    Emit(batch, c + glm::vec2(0, -drop), glm::vec4(0.05f, 0.1f, 0.2f, 0.4f * color.w), angle);
  }
  // The text itself goes in last so that it covers its rim or shadow.
  Emit(batch, c, color, angle);
  return layout_.Width() / scale;
}

float TextPainter::Width(const UiBatch& batch, std::string_view text, float fontSize) {
  if (text.empty() || fontSize <= 0 || !atlas_.HasFont()) return 0;
  const float scale = batch.Scale();
  layout_.Build(atlas_, text, QuantizeFontPixels(fontSize * scale), 0, TextAlign::Center);
  return layout_.Width() / scale;
}

void TextPainter::Emit(UiBatch& batch, glm::vec2 c, glm::vec4 color, float angle, int pixels,
                       int rim) {
  const float cs = std::cos(angle), sn = std::sin(angle);
  auto place = [&](glm::vec2 p) { return c + glm::vec2(p.x * cs - p.y * sn, p.x * sn + p.y * cs); };
  for (const PlacedGlyph& g : layout_.Glyphs()) {
    // The outline form has its own bounds and atlas coordinates but uses the same pen position, so
    // it stays centred behind the glyph.
    const GlyphAtlas::Glyph& glyph =
        rim > 0 ? atlas_.GetOutline(g.codepoint, pixels, rim) : *g.glyph;
    if (!glyph.visible) continue;
    glm::vec2 corners[4] = {place({g.x + glyph.left, g.y + glyph.bottom}),
                            place({g.x + glyph.right, g.y + glyph.bottom}),
                            place({g.x + glyph.right, g.y + glyph.top}),
                            place({g.x + glyph.left, g.y + glyph.top})};
    batch.GlyphQuad(corners, {glyph.u0, glyph.v0, glyph.u1, glyph.v1}, color);
  }
}

}  // namespace dt
