/*
 * Turns rectangles, shadows, triangles and glyphs into one vertex array, one index array and a
 * list of runs. Rounded shapes go through AddRoundRect, which cuts them into quads made by Piece.
 * Triangle and Quad both end in AddIndices, so indices keep paint order and a run breaks only
 * where shapes and glyphs alternate. Clear fixes the scale that later calls multiply by, so it
 * belongs before the painting of a frame.
 */
#include "render/UiBatch.h"

#include <algorithm>
#include <cmath>

namespace dt {

glm::u8vec4 PackColor(glm::vec4 c) {
  // Clamping first keeps each channel within a byte: 1.2 becomes 255, and 0.5 gives 127.5, which
  // rounds to 128.
  c = glm::clamp(c, glm::vec4(0), glm::vec4(1));
  return glm::u8vec4(glm::round(c * 255.0f));
}

void UiBatch::Record(FrameRecord& record) const {
  record.Add(vertices_);
  record.Add(indices_);
  for (const Run& run : runs_) {
    // Copying the fields out one by one keeps the padding bytes after the bool out of the record.
    const std::uint32_t fields[] = {run.firstIndex, run.indexCount, run.glyphs ? 1u : 0u};
    record.Add(fields, 3);
  }
}

void UiBatch::Clear(float scale) {
  scale_ = scale;
  vertices_.clear();
  indices_.clear();
  runs_.clear();
}

void UiBatch::ScaleFrom(std::size_t first, glm::vec2 pivot, float factor) {
  // Stored positions are already in pixels, so the pivot has to be converted as well. Only
  // positions move: local and half keep their values, so a rounded edge stretches along with its
  // quad.
  const glm::vec2 at = pivot * scale_;
  for (std::size_t i = first; i < vertices_.size(); ++i)
    vertices_[i].position = at + (vertices_[i].position - at) * factor;
}

void UiBatch::AddIndices(std::initializer_list<std::uint32_t> indices, bool glyph) {
  // Two shape quads followed by a glyph quad give the runs {0, 12, false} and {12, 6, true}.
  if (runs_.empty() || runs_.back().glyphs != glyph)
    runs_.push_back({static_cast<std::uint32_t>(indices_.size()), 0, glyph});
  indices_.insert(indices_.end(), indices);
  runs_.back().indexCount += static_cast<std::uint32_t>(indices.size());
}

void UiBatch::Quad(const UiVertex corners[4], bool glyph) {
  // Indices count from the start of the whole array, so the base must be read before the corners
  // are appended.
  const auto base = static_cast<std::uint32_t>(vertices_.size());
  vertices_.insert(vertices_.end(), corners, corners + 4);
  AddIndices({base, base + 1, base + 2, base, base + 2, base + 3}, glyph);
}

void UiBatch::RoundRect(glm::vec2 centre, glm::vec2 size, float radius, glm::vec4 top,
                        glm::vec4 bottom, float angle, float border, float softness) {
  AddRoundRect(centre, size, radius, top, bottom, angle, border, softness, true);
}

void UiBatch::AddRoundRect(glm::vec2 centre, glm::vec2 size, float radius, glm::vec4 top,
                           glm::vec4 bottom, float angle, float border, float softness,
                           bool solidInside) {
  if (top.w <= 0 && bottom.w <= 0) return;
  Shape shape;
  shape.half = glm::abs(size) * 0.5f * scale_;
  // An empty shape stops here, which also keeps Piece from dividing by a zero height.
  if (shape.half.x <= 0 || shape.half.y <= 0) return;
  // The radius can't exceed the shorter half side: a 100 x 40 pixel box asking for 30 gets 20, a
  // full pill end.
  const float r = std::clamp(radius * scale_, 0.0f, std::min(shape.half.x, shape.half.y));
  const float soft = softness * scale_;
  const float ring = border * scale_;
  shape.centre = centre * scale_;
  shape.cos = std::cos(angle);
  shape.sin = std::sin(angle);
  shape.params = glm::vec4(r, ring, soft, kShape);
  shape.top = top;
  shape.bottom = bottom;
  // Grow the quad so the smoothed edge has room outside the shape.
  const glm::vec2 extent = shape.half + glm::vec2(soft + 1.5f);

  // Only the band around the edge needs the distance field. Inside it a filled shape is solid
  // (drawn flat) and a ring is empty (not drawn), which saves most of the pixel work of big
  // panels on software rasterisers.
  const float inset = ring > 0 ? r + ring + soft + 1.0f : std::max(r, soft) + 1.0f;
  // For a filled 200 x 100 pixel box with radius 20 and no softness, inset is 21 and inner is (79,
  // 29).
  const glm::vec2 inner = shape.half - glm::vec2(inset);
  if (inner.x < 8 || inner.y < 8) {
    Piece(shape, -extent, extent, kShape);
    return;
  }
  // The first two strips take the full width and the next two only the height between them. The
  // pieces must not overlap, or translucent colours would blend twice there.
  Piece(shape, {-extent.x, -extent.y}, {extent.x, -inner.y}, kShape);
  Piece(shape, {-extent.x, inner.y}, {extent.x, extent.y}, kShape);
  Piece(shape, {-extent.x, -inner.y}, {-inner.x, inner.y}, kShape);
  Piece(shape, {inner.x, -inner.y}, {extent.x, inner.y}, kShape);
  if (ring <= 0 && solidInside) Piece(shape, -inner, inner, kFlat);
}

void UiBatch::Piece(const Shape& shape, glm::vec2 lo, glm::vec2 hi, Mode mode) {
  const glm::vec2 corners[4] = {{lo.x, lo.y}, {hi.x, lo.y}, {hi.x, hi.y}, {lo.x, hi.y}};
  glm::vec4 params = shape.params;
  params.w = static_cast<float>(mode);
  UiVertex v[4];
  for (int i = 0; i < 4; ++i) {
    const glm::vec2 local = corners[i];
    // Only the position is turned. local stays in the shape's own axes, where the distance field
    // and the gradient are worked out.
    const glm::vec2 turned(local.x * shape.cos - local.y * shape.sin,
                           local.x * shape.sin + local.y * shape.cos);
    // The gradient runs from the shape's bottom edge to its top edge.
    const float t = std::clamp((local.y + shape.half.y) / (2 * shape.half.y), 0.0f, 1.0f);
    // Every piece carries the whole shape's half size and centre, so edge and gradient run on
    // unbroken from one piece to the next.
    v[i] = {shape.centre + turned,
            local,
            shape.half,
            params,
            glm::vec2(0),
            PackColor(shape.bottom + (shape.top - shape.bottom) * t)};
  }
  Quad(v, false);
}

void UiBatch::Shadow(glm::vec2 centre, glm::vec2 size, float radius, float softness,
                     glm::vec4 color) {
  // What casts the shadow covers its middle, so only the soft rim is drawn.
  AddRoundRect(centre, size, radius, color, color, 0, 0, softness, false);
}

void UiBatch::Triangle(glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec4 color) {
  const auto base = static_cast<std::uint32_t>(vertices_.size());
  // In flat mode the coverage doesn't depend on local or half, so the vertices below carry fillers
  // for both.
  const glm::vec4 params(0, 0, 0, kFlat);
  const glm::u8vec4 packed = PackColor(color);
  for (glm::vec2 p : {a, b, c})
    vertices_.push_back({p * scale_, glm::vec2(0), glm::vec2(1), params, glm::vec2(0), packed});
  AddIndices({base, base + 1, base + 2}, false);
}

void UiBatch::GlyphQuad(const glm::vec2 corners[4], glm::vec4 uv, glm::vec4 color) {
  const glm::vec4 params(0, 0, 0, kGlyph);
  const glm::u8vec4 packed = PackColor(color);
  // uv holds (u0, v0) at the glyph's top left and (u1, v1) at its bottom right.
  const glm::vec2 uvs[4] = {{uv.x, uv.w}, {uv.z, uv.w}, {uv.z, uv.y}, {uv.x, uv.y}};
  UiVertex v[4];
  for (int i = 0; i < 4; ++i)
    v[i] = {corners[i], glm::vec2(0), glm::vec2(1), params, uvs[i], packed};
  Quad(v, true);
}

}  // namespace dt
