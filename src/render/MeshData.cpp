/*
 * Composes triangle meshes in memory, either vertex by vertex or by copying whole painted parts in
 * under a transform. Triangles refer to vertices by position in the vertex array, and convex parts
 * are ranges of the index array, so whatever is appended must have both kinds of reference
 * shifted. Colours become bytes whose alpha says whether a later tint applies.
 */
#include "render/MeshData.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>
#include <limits>

#include "platform/MathUtil.h"

namespace dt {
namespace {
std::uint8_t ToByte(float v) {
  // The clamp comes first because converting a float beyond the byte's range is undefined. The
  // added half rounds to nearest: 0.5 gives 127.5 + 0.5, so 128.
  return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}
}  // namespace

VertexColor Tinted(glm::vec3 rgb) {
  return {ToByte(rgb.x), ToByte(rgb.y), ToByte(rgb.z), 255};
}
VertexColor Fixed(glm::vec3 rgb) {
  return {ToByte(rgb.x), ToByte(rgb.y), ToByte(rgb.z), 0};
}

std::uint32_t MeshData::AddVertex(glm::vec3 position, glm::vec3 normal, VertexColor color) {
  vertices.push_back({position, normal, color});
  return static_cast<std::uint32_t>(vertices.size() - 1);
}

void MeshData::AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
  indices.insert(indices.end(), {a, b, c});
}

void MeshData::AddQuad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
  indices.insert(indices.end(), {a, b, c, a, c, d});
}

void MeshData::MarkConvex() {
  // Replaces the parts listed so far with one range over the indices present now; triangles added
  // later fall outside it.
  convexParts = {{0, static_cast<std::uint32_t>(indices.size())}};
}

void MeshData::Append(const MeshData& other, const glm::mat4& transform) {
  // Both starting sizes are read before anything is copied: with 8 vertices already here, index 3
  // of other becomes 11.
  const auto base = static_cast<std::uint32_t>(vertices.size());
  // An affine map keeps a convex part convex.
  const auto firstIndex = static_cast<std::uint32_t>(indices.size());
  for (const ConvexPart& part : other.convexParts)
    convexParts.push_back({firstIndex + part.firstIndex, part.indexCount});
  // Needs an invertible transform: a zero scale on an axis leaves no inverse to take.
  const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(transform)));
  // A mirroring transform turns the triangles inside out; swap two corners to keep them facing out.
  const bool mirrored = glm::determinant(glm::mat3(transform)) < 0;
  vertices.reserve(vertices.size() + other.vertices.size());
  for (const MeshVertex& v : other.vertices) {
    vertices.push_back({glm::vec3(transform * glm::vec4(v.position, 1)),
                        glm::normalize(normalMatrix * v.normal), v.color});
  }
  indices.reserve(indices.size() + other.indices.size());
  for (std::size_t i = 0; i + 2 < other.indices.size(); i += 3) {
    std::uint32_t a = base + other.indices[i], b = base + other.indices[i + 1],
                  c = base + other.indices[i + 2];
    if (mirrored) std::swap(b, c);
    AddTriangle(a, b, c);
  }
}

MeshData& MeshData::Paint(VertexColor color) {
  for (MeshVertex& v : vertices) v.color = color;
  return *this;
}

glm::vec3 MeshData::BoundsMin() const {
  // An empty mesh yields the origin instead of the untouched float limits.
  if (vertices.empty()) return glm::vec3(0);
  glm::vec3 m(std::numeric_limits<float>::max());
  for (const MeshVertex& v : vertices) m = glm::min(m, v.position);
  return m;
}

glm::vec3 MeshData::BoundsMax() const {
  if (vertices.empty()) return glm::vec3(0);
  glm::vec3 m(std::numeric_limits<float>::lowest());
  for (const MeshVertex& v : vertices) m = glm::max(m, v.position);
  return m;
}

glm::mat4 PartTransform(glm::vec3 position, glm::vec3 scale, glm::vec3 eulerDegrees) {
  // Applies right to left: with scale 2, no rotation and position (5, 0, 0), the point (1, 0, 0)
  // lands at (7, 0, 0).
  return glm::translate(glm::mat4(1), position) * glm::toMat4(math::Euler(eulerDegrees)) *
         glm::scale(glm::mat4(1), scale);
}

}  // namespace dt
