/*
 * Turns UTF-8 text into positioned glyphs for one pixel size. Build decodes the text, measures an
 * advance per code point, breaks lines greedily, then places the visible glyphs relative to the
 * block's centre. Its vectors are members refilled by each Build, so earlier results are gone
 * after the next call.
 */
#include "render/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace dt {

void DecodeUtf8(std::string_view text, std::vector<std::uint32_t>& out) {
  out.clear();
  std::size_t i = 0;
  while (i < text.size()) {
    auto c = static_cast<unsigned char>(text[i]);
    int extra = c < 0x80           ? 0
                : (c >> 5) == 0x6  ? 1
                : (c >> 4) == 0xE  ? 2
                : (c >> 3) == 0x1E ? 3
                                   : -1;
    // The last byte needed is at i + extra, so it must lie below size() before the loop reads it.
    const bool truncated = extra > 0 && i + static_cast<std::size_t>(extra) >= text.size();
    if (extra < 0 || truncated) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    // The shift keeps just the payload bits of the lead byte. E2 82 AC: 0xE2 & 0x0F = 2, then 130,
    // then 8364, which is U+20AC.
    std::uint32_t cp = extra == 0 ? c : c & (0x3F >> extra);
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
      if ((next & 0xC0) != 0x80) ok = false;
      cp = (cp << 6) | (next & 0x3F);
    }
    if (!ok) {
      out.push_back(0xFFFD);
      // Skipping one byte, not the whole sequence, lets a valid character right after a broken
      // lead byte still decode.
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<std::size_t>(extra) + 1;
  }
}

void PopUtf8(std::string& text) {
  if (text.empty()) return;
  std::size_t i = text.size() - 1;
  while (i > 0 && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) --i;
  text.erase(i);
}

void TextLayout::Build(GlyphAtlas& atlas, std::string_view text, int pixelSize, float boxWidth,
                       TextAlign align) {
  DecodeUtf8(text, codepoints_);
  const std::size_t n = codepoints_.size();
  advances_.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    std::uint32_t cp = codepoints_[i];
    float kern = i > 0 ? atlas.Kerning(codepoints_[i - 1], cp, pixelSize) : 0;
    advances_[i] = cp == '\n' ? 0 : atlas.Get(cp, pixelSize).advance + kern;
  }

  // Greedy word wrap.
  lines_.clear();
  std::size_t lineStart = 0, lastSpace = SIZE_MAX;
  float x = 0;
  for (std::size_t i = 0; i < n; ++i) {
    std::uint32_t cp = codepoints_[i];
    if (cp == '\n') {
      lines_.push_back({lineStart, i, 0});
      lineStart = i + 1;
      lastSpace = SIZE_MAX;
      x = 0;
      continue;
    }
    // Spaces never cause a break. With advances of 10 and a box of 80, "hello world" overflows at
    // 'r', breaks at the space and carries "wo" over as x = 20.
    if (boxWidth > 0 && cp != ' ' && x + advances_[i] > boxWidth && lastSpace != SIZE_MAX) {
      lines_.push_back({lineStart, lastSpace, 0});
      lineStart = lastSpace + 1;
      lastSpace = SIZE_MAX;
      x = 0;
      for (std::size_t k = lineStart; k < i; ++k) x += advances_[k];
    }
    if (cp == ' ') lastSpace = i;
    x += advances_[i];
  }
  // Runs even for empty text, so there is at least one line.
  lines_.push_back({lineStart, n, 0});

  width_ = 0;
  for (Line& line : lines_) {
    std::size_t end = line.end;
    while (end > line.begin && codepoints_[end - 1] == ' ') --end;  // trailing blanks do not count
    line.end = end;
    line.width = 0;
    for (std::size_t k = line.begin; k < end; ++k) line.width += advances_[k];
    width_ = std::max(width_, line.width);
  }

  const float lineHeight = std::round(atlas.LineHeight(pixelSize));
  const float cap = atlas.CapHeight(pixelSize);
  height_ = lineHeight * static_cast<float>(lines_.size());
  placed_.clear();
  for (std::size_t li = 0; li < lines_.size(); ++li) {
    const Line& line = lines_[li];
    float centreY = (static_cast<float>(lines_.size()) - 1) * 0.5f * lineHeight -
                    static_cast<float>(li) * lineHeight;
    float baseline = std::round(centreY - cap * 0.5f);
    float pen = align == TextAlign::Left && boxWidth > 0 ? -boxWidth * 0.5f : -line.width * 0.5f;
    pen = std::round(pen);
    for (std::size_t k = line.begin; k < line.end; ++k) {
      const GlyphAtlas::Glyph& glyph = atlas.Get(codepoints_[k], pixelSize);
      float kern =
          k > line.begin ? atlas.Kerning(codepoints_[k - 1], codepoints_[k], pixelSize) : 0;
      pen += kern;
      // Only the drawn position is rounded; pen keeps its fraction so errors do not add up along
      // the line.
      if (glyph.visible) placed_.push_back({&glyph, std::round(pen), baseline, codepoints_[k]});
      pen += glyph.advance;
    }
  }
}

}  // namespace dt
