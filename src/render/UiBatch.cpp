#include "render/UiBatch.h"

#include <algorithm>
#include <cmath>

namespace dt {

glm::u8vec4 PackColor(glm::vec4 c) {
  c = glm::clamp(c, glm::vec4(0), glm::vec4(1));
  return glm::u8vec4(glm::round(c * 255.0f));
}

void UiBatch::Clear(float scale) {
  scale_ = scale;
  vertices_.clear();
  indices_.clear();
}

void UiBatch::Quad(const UiVertex corners[4]) {
  const auto base = static_cast<std::uint32_t>(vertices_.size());
  vertices_.insert(vertices_.end(), corners, corners + 4);
  indices_.insert(indices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void UiBatch::RoundRect(glm::vec2 centre, glm::vec2 size, float radius, glm::vec4 top,
                        glm::vec4 bottom, float angle, float border, float softness) {
  if (top.w <= 0 && bottom.w <= 0) return;
  const glm::vec2 half = glm::abs(size) * 0.5f * scale_;
  if (half.x <= 0 || half.y <= 0) return;
  const float r = std::clamp(radius * scale_, 0.0f, std::min(half.x, half.y));
  const float soft = softness * scale_;
  // Grow the quad so the smoothed edge has room outside the shape.
  const glm::vec2 pad = glm::vec2(soft + 1.5f);
  const glm::vec2 extent = half + pad;
  const glm::vec2 c = centre * scale_;
  const float cs = std::cos(angle), sn = std::sin(angle);
  const glm::vec4 params(r, border * scale_, soft, kShape);
  const glm::vec2 signs[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  UiVertex v[4];
  for (int i = 0; i < 4; ++i) {
    glm::vec2 local = signs[i] * extent;
    glm::vec2 rotated(local.x * cs - local.y * sn, local.x * sn + local.y * cs);
    // The gradient runs from the shape's bottom edge to its top edge.
    float t = std::clamp((local.y + half.y) / (2 * half.y), 0.0f, 1.0f);
    v[i] = {c + rotated, local, half, params, glm::vec2(0), PackColor(bottom + (top - bottom) * t)};
  }
  Quad(v);
}

void UiBatch::Shadow(glm::vec2 centre, glm::vec2 size, float radius, float softness,
                     glm::vec4 color) {
  RoundRect(centre, size, radius, color, color, 0, 0, softness);
}

void UiBatch::Triangle(glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec4 color) {
  const auto base = static_cast<std::uint32_t>(vertices_.size());
  const glm::vec4 params(0, 0, 0, kFlat);
  const glm::u8vec4 packed = PackColor(color);
  for (glm::vec2 p : {a, b, c})
    vertices_.push_back({p * scale_, glm::vec2(0), glm::vec2(1), params, glm::vec2(0), packed});
  indices_.insert(indices_.end(), {base, base + 1, base + 2});
}

void UiBatch::GlyphQuad(const glm::vec2 corners[4], glm::vec4 uv, glm::vec4 color) {
  const glm::vec4 params(0, 0, 0, kGlyph);
  const glm::u8vec4 packed = PackColor(color);
  // uv holds (u0, v0) at the glyph's top left and (u1, v1) at its bottom right.
  const glm::vec2 uvs[4] = {{uv.x, uv.w}, {uv.z, uv.w}, {uv.z, uv.y}, {uv.x, uv.y}};
  UiVertex v[4];
  for (int i = 0; i < 4; ++i)
    v[i] = {corners[i], glm::vec2(0), glm::vec2(1), params, uvs[i], packed};
  Quad(v);
}

}  // namespace dt
