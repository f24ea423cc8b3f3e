#pragma once
// Glyphs rasterised on demand by stb_truetype at exact pixel sizes and packed into one
// single-channel atlas bitmap, so text drawn at the size it is baked at stays crisp.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace dt {

class GlyphAtlas {
 public:
  struct Glyph {
    // Bitmap box relative to the pen on the baseline, pixels, y up.
    float left = 0, bottom = 0, right = 0, top = 0;
    // Atlas coordinates (0..1).
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    float advance = 0;
    bool visible = false;  // false for blanks and glyphs that did not fit this frame
  };

  explicit GlyphAtlas(int size = 1024);
  ~GlyphAtlas();
  GlyphAtlas(const GlyphAtlas&) = delete;
  GlyphAtlas& operator=(const GlyphAtlas&) = delete;

  // Reads a TrueType file. Returns false with a message when it is missing or unreadable.
  [[nodiscard]] bool LoadFont(const std::string& path, std::string* error);
  [[nodiscard]] bool HasFont() const { return font_ != nullptr; }

  // The glyph of a code point at a pixel size (em height), rasterised on first use.
  const Glyph& Get(std::uint32_t codepoint, int pixelSize);
  // The same glyph grown by `rim` pixels all round (a disc-shaped dilation), for a dark outline
  // drawn under the glyph in one quad instead of eight shifted copies.
  const Glyph& GetOutline(std::uint32_t codepoint, int pixelSize, int rim);
  [[nodiscard]] float Kerning(std::uint32_t left, std::uint32_t right, int pixelSize) const;
  // Height of capital letters above the baseline and the distance between lines, in pixels.
  [[nodiscard]] float CapHeight(int pixelSize) const {
    return 0.73f * static_cast<float>(pixelSize);
  }
  [[nodiscard]] float LineHeight(int pixelSize) const;

  // Starts a frame: an atlas that filled up last frame is emptied and refilled from now on.
  void BeginFrame();

  int Size() const { return size_; }
  const std::vector<std::uint8_t>& Pixels() const { return pixels_; }
  // Rows changed since the last ClearDirty (firstRow >= endRow when nothing changed).
  int DirtyFirstRow() const { return dirtyFirst_; }
  int DirtyEndRow() const { return dirtyEnd_; }
  void ClearDirty();

 private:
  struct Font;
  bool Place(int width, int height, int* x, int* y);
  // Rasterises a glyph, grown by `rim` pixels when rim > 0, into the atlas.
  const Glyph& Bake(std::uint32_t codepoint, int pixelSize, int rim);
  void Reset();

  int size_;
  std::vector<std::uint8_t> pixels_;
  std::unique_ptr<Font> font_;
  std::unordered_map<std::uint64_t, Glyph> glyphs_;
  std::vector<std::uint8_t> scratch_;  // one glyph's coverage before it is grown
  std::vector<std::uint8_t> spans_;    // the growing's row maxima (kept for the next glyph)
  int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
  bool full_ = false;
  int dirtyFirst_ = 0, dirtyEnd_ = 0;
};

// Bakes sizes on a ladder above 40 px so text that grows or shrinks in an animation reuses a
// few sizes instead of rasterising a new one every frame.
[[nodiscard]] int QuantizeFontPixels(float pixels);

}  // namespace dt
