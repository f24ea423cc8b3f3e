#pragma once
// Draws a UiBatch over the frame in painter's order: runs of distance-field shapes and flat
// triangles, and runs of glyphs from the atlas texture, blended.

#include <glm/glm.hpp>
#include <string>

#include "render/Gl.h"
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
  // The batch's coordinates count from the reference screen's corner, which lies at `origin`
  // in a viewport of the given size (the whole window), so the interface may reach past the
  // reference screen into the rest of the window.
  void Draw(const UiBatch& batch, const GlyphTexture& glyphs, glm::ivec2 origin, int viewportWidth,
            int viewportHeight);

 private:
  ShaderProgram shapes_, glyphs_;
  GLuint vao_ = 0, vertexBuffer_ = 0, indexBuffer_ = 0;
  GLsizeiptr vertexCapacity_ = 0, indexCapacity_ = 0;
  GLint shapeViewport_ = -1, glyphViewport_ = -1, atlas_ = -1;
  GLint shapeOrigin_ = -1, glyphOrigin_ = -1;
};

}  // namespace dt
