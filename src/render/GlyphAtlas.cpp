#include "render/GlyphAtlas.h"

#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <fstream>
#include <iterator>

namespace dt {

// The font info keeps pointing into data, so the bytes must stay alive and unchanged as long as it
// is used.
struct GlyphAtlas::Font {
  std::vector<unsigned char> data;
  stbtt_fontinfo info{};
  int ascent = 0, descent = 0, lineGap = 0;
};

GlyphAtlas::GlyphAtlas(int size) : size_(size), pixels_(static_cast<std::size_t>(size * size), 0) {
  // The whole bitmap starts out dirty, so the first upload also fills the texture with zeros.
  dirtyFirst_ = 0;
  dirtyEnd_ = size_;
}

GlyphAtlas::~GlyphAtlas() = default;

bool GlyphAtlas::LoadFont(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot open font file " + path;
    return false;
  }
  auto font = std::make_unique<Font>();
  font->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (font->data.empty() || !stbtt_InitFont(&font->info, font->data.data(),
                                            stbtt_GetFontOffsetForIndex(font->data.data(), 0))) {
    if (error) *error = "not a TrueType font: " + path;
    return false;
  }
  stbtt_GetFontVMetrics(&font->info, &font->ascent, &font->descent, &font->lineGap);
  font_ = std::move(font);
  // Cache keys do not name the font, so glyphs of the previous one must go. A failed load returns
  // earlier and leaves the old font and its glyphs in place.
  Reset();
  return true;
}

float GlyphAtlas::LineHeight(int pixelSize) const {
  if (!font_) return static_cast<float>(pixelSize);
  float scale = stbtt_ScaleForMappingEmToPixels(&font_->info, static_cast<float>(pixelSize));
  // Descent is normally negative in font units, so subtracting it adds the part below the
  // baseline.
  return scale * static_cast<float>(font_->ascent - font_->descent + font_->lineGap);
}

float GlyphAtlas::Kerning(std::uint32_t left, std::uint32_t right, int pixelSize) const {
  if (!font_) return 0;
  float scale = stbtt_ScaleForMappingEmToPixels(&font_->info, static_cast<float>(pixelSize));
  return scale * static_cast<float>(stbtt_GetCodepointKernAdvance(
                     &font_->info, static_cast<int>(left), static_cast<int>(right)));
}

namespace {

// Grows a coverage bitmap by `rim` pixels: each output pixel takes the highest coverage within
// a disc of that radius, so the outline keeps the glyph's antialiased edge. The disc is a stack
// of row spans, the span dy rows away reaching `reach` pixels either side. Each input row is
// reduced once to its span maxima for every reach (each from the one a pixel narrower), and each
// output row takes, from every input row within the rim, the maximum for that row's reach: the
// same values as looking at every pixel of the disc, in a rim-th of the time.
void Dilate(const std::uint8_t* in, int width, int height, int rim, std::uint8_t* out,
            int outStride, std::vector<std::uint8_t>& spans) {
  const int w = width + 2 * rim, h = height + 2 * rim;
  for (int y = 0; y < h; ++y) std::fill_n(out + static_cast<std::ptrdiff_t>(y) * outStride, w, 0);
  // spans[r * w + x]: the highest coverage of the input row within r pixels of column x - rim.
  spans.assign(static_cast<std::size_t>(rim + 1) * static_cast<std::size_t>(w), 0);
  std::vector<int> reach(static_cast<std::size_t>(2 * rim + 1));
  for (int dy = -rim; dy <= rim; ++dy)
    reach[static_cast<std::size_t>(dy + rim)] =
        static_cast<int>(std::sqrt(static_cast<float>(rim * rim - dy * dy)));
  for (int sy = 0; sy < height; ++sy) {
    const std::uint8_t* row = in + static_cast<std::ptrdiff_t>(sy) * width;
    auto at = [&](int sx) { return sx >= 0 && sx < width ? row[sx] : std::uint8_t{0}; };
    for (int x = 0; x < w; ++x) spans[static_cast<std::size_t>(x)] = at(x - rim);
    for (int r = 1; r <= rim; ++r) {
      const std::uint8_t* narrower = &spans[static_cast<std::size_t>((r - 1) * w)];
      std::uint8_t* wider = &spans[static_cast<std::size_t>(r * w)];
      for (int x = 0; x < w; ++x)
        wider[x] = std::max({narrower[x], at(x - rim - r), at(x - rim + r)});
    }
    // Output row y sees this input row dy = sy + rim - y rows away.
    for (int dy = -rim; dy <= rim; ++dy) {
      const int y = sy + rim - dy;
      const std::uint8_t* span =
          &spans[static_cast<std::size_t>(reach[static_cast<std::size_t>(dy + rim)] * w)];
      std::uint8_t* o = out + static_cast<std::ptrdiff_t>(y) * outStride;
      for (int x = 0; x < w; ++x) o[x] = std::max(o[x], span[x]);
    }
  }
}

}  // namespace

const GlyphAtlas::Glyph& GlyphAtlas::Get(std::uint32_t codepoint, int pixelSize) {
  return Bake(codepoint, pixelSize, 0);
}

const GlyphAtlas::Glyph& GlyphAtlas::GetOutline(std::uint32_t codepoint, int pixelSize, int rim) {
  // A rim of 0 or less shares the plain glyph's cache entry; the upper limit keeps the rim within
  // its bits of the key.
  return Bake(codepoint, pixelSize, std::clamp(rim, 0, 64));
}

const GlyphAtlas::Glyph& GlyphAtlas::Bake(std::uint32_t codepoint, int pixelSize, int rim) {
  static const Glyph kNone;
  if (!font_ || pixelSize <= 0) return kNone;
  // Code points need 21 bits; the rim sits above them, the size in the upper half.
  const std::uint64_t key = (static_cast<std::uint64_t>(pixelSize) << 32) |
                            (static_cast<std::uint64_t>(rim) << 21) | (codepoint & 0x1fffff);
  if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;

  const stbtt_fontinfo& info = font_->info;
  int index = stbtt_FindGlyphIndex(&info, static_cast<int>(codepoint));
  if (index == 0 && codepoint != ' ') index = stbtt_FindGlyphIndex(&info, '?');
  const float scale = stbtt_ScaleForMappingEmToPixels(&info, static_cast<float>(pixelSize));
  int advance = 0, bearing = 0;
  stbtt_GetGlyphHMetrics(&info, index, &advance, &bearing);
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  stbtt_GetGlyphBitmapBox(&info, index, scale, scale, &x0, &y0, &x1, &y1);

  Glyph glyph;
  glyph.advance = scale * static_cast<float>(advance);
  const int gw = x1 - x0, gh = y1 - y0;
  const int w = gw + 2 * rim, h = gh + 2 * rim;
  int px = 0, py = 0;
  if (gw > 0 && gh > 0) {
    // One pixel of padding all round keeps bilinear sampling from reaching a neighbour.
    if (!Place(w + 2, h + 2, &px, &py)) return kNone;  // not cached: retried after the reset
    std::uint8_t* out = &pixels_[static_cast<std::size_t>((py + 1) * size_ + px + 1)];
    if (rim == 0) {
      stbtt_MakeGlyphBitmap(&info, out, gw, gh, size_, scale, scale, index);
    } else {
      scratch_.assign(static_cast<std::size_t>(gw) * static_cast<std::size_t>(gh), 0);
      stbtt_MakeGlyphBitmap(&info, scratch_.data(), gw, gh, gw, scale, scale, index);
      Dilate(scratch_.data(), gw, gh, rim, out, size_, spans_);
    }
    dirtyFirst_ = std::min(dirtyFirst_, py);
    dirtyEnd_ = std::max(dirtyEnd_, py + h + 2);
    const float inv = 1.0f / static_cast<float>(size_);
    glyph.left = static_cast<float>(x0 - rim);
    glyph.right = static_cast<float>(x1 + rim);
    glyph.top = static_cast<float>(-y0 + rim);
    glyph.bottom = static_cast<float>(-y1 - rim);
    glyph.u0 = static_cast<float>(px + 1) * inv;
    glyph.v0 = static_cast<float>(py + 1) * inv;
    glyph.u1 = static_cast<float>(px + 1 + w) * inv;
    glyph.v1 = static_cast<float>(py + 1 + h) * inv;
    glyph.visible = true;
  }
  return glyphs_.emplace(key, glyph).first->second;
}

bool GlyphAtlas::Place(int width, int height, int* x, int* y) {
  // A box larger than the atlas would not fit even when empty, so it does not mark the atlas full.
  if (width > size_ || height > size_) return false;
  // With size 1024 and shelfX_ 1010, a box 20 wide would end at 1030, so a new shelf starts below
  // the tallest box of this one.
  if (shelfX_ + width > size_) {
    shelfY_ += shelfHeight_;
    shelfX_ = 0;
    shelfHeight_ = 0;
  }
  if (shelfY_ + height > size_) {
    full_ = true;
    return false;
  }
  *x = shelfX_;
  *y = shelfY_;
  shelfX_ += width;
  shelfHeight_ = std::max(shelfHeight_, height);
  return true;
}

void GlyphAtlas::BeginFrame() {
  // Emptying waits for a frame's start because glyphs already handed out still refer to the
  // current pixels.
  if (full_) Reset();
}

void GlyphAtlas::Reset() {
  glyphs_.clear();
  std::fill(pixels_.begin(), pixels_.end(), 0);
  shelfX_ = shelfY_ = shelfHeight_ = 0;
  full_ = false;
  dirtyFirst_ = 0;
  dirtyEnd_ = size_;
}

void GlyphAtlas::ClearDirty() {
  // An inverted range means nothing is dirty, and lets the next bake's min and max set both ends.
  dirtyFirst_ = size_;
  dirtyEnd_ = 0;
}

int QuantizeFontPixels(float pixels) {
  // Written as a negation so that NaN also gives 1.
  if (!(pixels > 1)) return 1;
  if (pixels <= 40) return static_cast<int>(std::lround(pixels));
  // Steps of about 4 percent: 40, 42, 43, 45, ...
  const double step = std::log(1.04);
  // Rounds to the nearest rung: 50 px is about 5.7 steps above 40, so k is 6 and the result 51.
  double k = std::round(std::log(pixels / 40.0) / step);
  return static_cast<int>(std::lround(40.0 * std::exp(k * step)));
}

}  // namespace dt
