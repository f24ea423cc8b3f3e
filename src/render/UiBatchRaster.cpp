/*
 * Paints the batch's shape runs in order, one triangle at a time. Each pixel centre inside a
 * triangle gets its vertex fields by barycentric weights, then a coverage from the distance field,
 * and is blended into the image. RasteriseShapes sizes the buffer before Triangle, which clips to
 * width and height, writes to it.
 */
#include "render/UiBatchRaster.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace dt {
namespace {

// The shape program's coverage of a point (the same signed distance and softness).
float Coverage(glm::vec2 local, glm::vec2 half, glm::vec4 params) {
  // The mode arrives as an interpolated float, so kFlat (2) is told from kShape (0) by a
  // threshold, not by equality.
  if (params.w > 1.5f) return 1;
  const float radius = params.x;
  const glm::vec2 q = glm::abs(local) - half + glm::vec2(radius);
  // Negative inside, zero on the edge. With half (50, 20), radius 10 and local (50, 0), q is (10,
  // -10) and d is 10 + 0 - 10 = 0.
  float d = glm::length(glm::max(q, glm::vec2(0))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
  const float ring = params.y;
  // The ring lies inside the edge: at width 4, d = -2 stays -2 (mid-ring), while 0 and -4 both
  // become 0, its two borders.
  if (ring > 0) d = std::abs(d + ring * 0.5f) - ring * 0.5f;
  // The floor avoids dividing by zero and gives hard edges a blend just under a pixel wide.
  const float soft = std::max(params.z, 0.8f);
  return std::clamp(0.5f - d / soft, 0.0f, 1.0f);
}

void Blend(std::uint8_t* pixel, glm::vec4 color) {
  const float a = color.w;
  for (int c = 0; c < 3; ++c) {
    // Over a zeroed pixel this stores the colour already multiplied by its alpha: white at 0.5
    // gives 128 in all four channels.
    const float value = color[c] * 255.0f * a + static_cast<float>(pixel[c]) * (1 - a);
    pixel[c] = static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 255.0f)));
  }
  const float alpha = a * 255.0f + static_cast<float>(pixel[3]) * (1 - a);
  pixel[3] = static_cast<std::uint8_t>(std::lround(std::clamp(alpha, 0.0f, 255.0f)));
}

float Edge(glm::vec2 a, glm::vec2 b, glm::vec2 p) {
  return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}

void Triangle(const UiVertex& a, const UiVertex& b, const UiVertex& c, int width, int height,
              std::vector<std::uint8_t>& rgba) {
  const float area = Edge(a.position, b.position, c.position);
  // A triangle without area would make the weights below divide by zero.
  if (std::abs(area) < 1e-6f) return;
  const int x0 = std::max(
      0, static_cast<int>(std::floor(std::min({a.position.x, b.position.x, c.position.x}))));
  const int x1 = std::min(
      width - 1, static_cast<int>(std::ceil(std::max({a.position.x, b.position.x, c.position.x}))));
  const int y0 = std::max(
      0, static_cast<int>(std::floor(std::min({a.position.y, b.position.y, c.position.y}))));
  const int y1 =
      std::min(height - 1,
               static_cast<int>(std::ceil(std::max({a.position.y, b.position.y, c.position.y}))));
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      const glm::vec2 p(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
      // Dividing by the signed area makes the weights positive inside for either winding.
      const float wa = Edge(b.position, c.position, p) / area;
      const float wb = Edge(c.position, a.position, p) / area;
      const float wc = 1 - wa - wb;
      if (wa < 0 || wb < 0 || wc < 0) continue;
      const glm::vec2 local = a.local * wa + b.local * wb + c.local * wc;
      const glm::vec2 half = a.half * wa + b.half * wb + c.half * wc;
      const glm::vec4 params = a.params * wa + b.params * wb + c.params * wc;
      glm::vec4 color =
          (glm::vec4(a.color) * wa + glm::vec4(b.color) * wb + glm::vec4(c.color) * wc) / 255.0f;
      color.w *= Coverage(local, half, params);
      if (color.w <= 0) continue;
      // Row 0 is the image's top, so y = 0 lands in the last row.
      const std::size_t row = static_cast<std::size_t>(height - 1 - y);
      Blend(&rgba[(row * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4],
            color);
    }
  }
}

}  // namespace

void RasteriseShapes(const UiBatch& batch, int width, int height, std::vector<std::uint8_t>& rgba) {
  // Resizing keeps the bytes already there and zero-fills added ones, so an empty vector starts
  // out transparent black.
  rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  const auto& vertices = batch.Vertices();
  const auto& indices = batch.Indices();
  for (const UiBatch::Run& run : batch.Runs()) {
    if (run.glyphs) continue;
    const std::uint32_t end = run.firstIndex + run.indexCount;
    for (std::uint32_t i = run.firstIndex; i + 3 <= end; i += 3) {
      Triangle(vertices[indices[i]], vertices[indices[i + 1]], vertices[indices[i + 2]], width,
               height, rgba);
    }
  }
}

}  // namespace dt
