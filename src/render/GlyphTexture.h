#pragma once
// The GPU copy of the glyph atlas: a single-channel texture updated with the rows that new
// glyphs touched.

#include "render/Gl.h"

namespace dt {

class GlyphAtlas;

class GlyphTexture {
 public:
  GlyphTexture() = default;
  ~GlyphTexture();
  GlyphTexture(const GlyphTexture&) = delete;
  GlyphTexture& operator=(const GlyphTexture&) = delete;

  void Init(int size);
  // Uploads what changed in the atlas since the last call.
  void Sync(GlyphAtlas& atlas);
  void Bind(GLenum unit) const;

 private:
  GLuint texture_ = 0;
};

}  // namespace dt
