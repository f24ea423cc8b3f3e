#pragma once
// Draws a UiBatch over the frame in one call: distance-field shapes, flat triangles and glyphs
// from the atlas texture, blended in order.

#include <epoxy/gl.h>

#include <string>

#include "render/ShaderProgram.h"

namespace dt {

class GlyphTexture;
class UiBatch;

class UiPass {
 public:
  UiPass() = default;
  ~UiPass();
  UiPass(const UiPass&) = delete;
  UiPass& operator=(const UiPass&) = delete;

  [[nodiscard]] bool Init(bool gles, std::string* error);
  // viewport: the letterboxed area in pixels that the batch's coordinates fill.
  void Draw(const UiBatch& batch, const GlyphTexture& glyphs, int viewportWidth,
            int viewportHeight);

 private:
  ShaderProgram program_;
  GLuint vao_ = 0, vertexBuffer_ = 0, indexBuffer_ = 0;
  GLsizeiptr vertexCapacity_ = 0, indexCapacity_ = 0;
  GLint viewport_ = -1, atlas_ = -1;
};

}  // namespace dt
