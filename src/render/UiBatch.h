#pragma once
// The screen-space triangles of one frame: rounded rectangles, circles and rings drawn as
// distance fields (smooth edges at any size), flat triangles and glyph quads, all in one
// vertex array for a single draw call. Shapes take reference-screen units; the batch converts
// them to viewport pixels with the current scale.

#include <cstdint>
#include <glm/glm.hpp>
#include <initializer_list>
#include <vector>

#include "render/FrameRecord.h"

namespace dt {

struct UiVertex {
  glm::vec2 position;  // viewport pixels, y up
  glm::vec2 local;     // pixels from the shape's centre, in the shape's own axes
  glm::vec2 half;      // the shape's half size in pixels
  glm::vec4 params;    // corner radius, ring width (0 filled), edge softness, mode
  glm::vec2 uv;        // atlas coordinates of glyphs
  glm::u8vec4 color;
};

class UiBatch {
 public:
  enum Mode { kShape = 0, kGlyph = 1, kFlat = 2 };

  void Clear(float scale);
  float Scale() const { return scale_; }

  // A rectangle of size centred on centre, turned by angle (radians, counter-clockwise).
  // top and bottom colours blend vertically; border > 0 draws only a ring of that width.
  void RoundRect(glm::vec2 centre, glm::vec2 size, float radius, glm::vec4 top, glm::vec4 bottom,
                 float angle = 0, float border = 0, float softness = 0);
  void RoundRect(glm::vec2 centre, glm::vec2 size, float radius, glm::vec4 color, float angle = 0) {
    RoundRect(centre, size, radius, color, color, angle);
  }
  void Circle(glm::vec2 centre, float radius, glm::vec4 color, float border = 0) {
    RoundRect(centre, glm::vec2(radius * 2), radius, color, color, 0, border);
  }
  // A soft shadow: the rectangle blurred over softness units. Its middle is left out, so draw
  // something opaque over it that reaches within softness of its edge.
  void Shadow(glm::vec2 centre, glm::vec2 size, float radius, float softness, glm::vec4 color);
  void Triangle(glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec4 color);
  // A glyph quad already in viewport pixels (corners counter-clockwise from bottom left).
  void GlyphQuad(const glm::vec2 corners[4], glm::vec4 uv, glm::vec4 color);

  // Consecutive triangles of one kind, drawn with one program each.
  struct Run {
    std::uint32_t firstIndex = 0, indexCount = 0;
    bool glyphs = false;
  };

  const std::vector<UiVertex>& Vertices() const { return vertices_; }
  // Shrinks or grows what was painted from vertex `first` on about `pivot` (reference units):
  // a card easing in or out scales as one piece, its edges and glyphs with it.
  void ScaleFrom(std::size_t first, glm::vec2 pivot, float factor);
  // Adds the batch to a frame's record.
  void Record(FrameRecord& record) const;
  const std::vector<Run>& Runs() const { return runs_; }
  const std::vector<std::uint32_t>& Indices() const { return indices_; }

 private:
  struct Shape {
    glm::vec2 centre, half;
    float cos, sin;
    glm::vec4 params, top, bottom;
  };
  void AddRoundRect(glm::vec2 centre, glm::vec2 size, float radius, glm::vec4 top, glm::vec4 bottom,
                    float angle, float border, float softness, bool solidInside);
  void Quad(const UiVertex corners[4], bool glyph);
  void AddIndices(std::initializer_list<std::uint32_t> indices, bool glyph);
  // The part of a shape's quad between local corners lo and hi.
  void Piece(const Shape& shape, glm::vec2 lo, glm::vec2 hi, Mode mode);
  float scale_ = 1;
  std::vector<UiVertex> vertices_;
  std::vector<std::uint32_t> indices_;
  std::vector<Run> runs_;
};

[[nodiscard]] glm::u8vec4 PackColor(glm::vec4 color);

}  // namespace dt
