#include "render/GlyphTexture.h"

#include "render/GlyphAtlas.h"

namespace dt {

GlyphTexture::~GlyphTexture() {
  if (texture_) glDeleteTextures(1, &texture_);
}

void GlyphTexture::Init(int size) {
  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, size, size, 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
  // Glyphs are drawn at the size they were baked at, so nearest and linear look alike; linear
  // keeps turned and world-space text smooth.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

void GlyphTexture::Sync(GlyphAtlas& atlas) {
  const int first = atlas.DirtyFirstRow(), end = atlas.DirtyEndRow();
  if (first >= end) return;
  glBindTexture(GL_TEXTURE_2D, texture_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, first, atlas.Size(), end - first, GL_RED, GL_UNSIGNED_BYTE,
                  atlas.Pixels().data() +
                      static_cast<std::size_t>(first) * static_cast<std::size_t>(atlas.Size()));
  atlas.ClearDirty();
}

void GlyphTexture::Bind(GLenum unit) const {
  glActiveTexture(unit);
  glBindTexture(GL_TEXTURE_2D, texture_);
}

}  // namespace dt
