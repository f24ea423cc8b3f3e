#pragma once
// Triangle geometry on the CPU: vertices with normals and colours, and the helpers that compose
// bigger meshes out of transformed and painted parts.

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

namespace dt {

// A vertex colour. alpha is not opacity but how much the renderer's colour tints the vertex:
// 255 multiplies by the MeshRenderer colour, 0 keeps the painted colour (dice pips, eyes).
using VertexColor = glm::u8vec4;

[[nodiscard]] VertexColor Tinted(glm::vec3 rgb);
[[nodiscard]] VertexColor Fixed(glm::vec3 rgb);

struct MeshVertex {
  glm::vec3 position;
  glm::vec3 normal;
  VertexColor color;
};

class MeshData {
 public:
  // A closed convex part (a box, a sphere, a capsule...): indexCount indices from firstIndex.
  // Whatever lies wholly inside one is never seen.
  struct ConvexPart {
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
  };

  std::vector<MeshVertex> vertices;
  std::vector<std::uint32_t> indices;
  std::vector<ConvexPart> convexParts;

  // Marks the whole mesh as one closed convex part.
  void MarkConvex();

  [[nodiscard]] std::uint32_t AddVertex(glm::vec3 position, glm::vec3 normal, VertexColor color);
  void AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c);
  // Two triangles a-b-c and a-c-d.
  void AddQuad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d);

  // Copies other into this mesh, moved by transform (normals by its inverse transpose), with its
  // convex parts.
  void Append(const MeshData& other, const glm::mat4& transform);
  // Sets every vertex colour.
  MeshData& Paint(VertexColor color);

  [[nodiscard]] glm::vec3 BoundsMin() const;
  [[nodiscard]] glm::vec3 BoundsMax() const;
};

// A part's placement: translate * rotate(Euler degrees, the scene's Z-X-Y order) * scale.
[[nodiscard]] glm::mat4 PartTransform(glm::vec3 position, glm::vec3 scale = glm::vec3(1),
                                      glm::vec3 eulerDegrees = glm::vec3(0));

}  // namespace dt
