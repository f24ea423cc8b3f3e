#pragma once
// Primitive shapes built in code. Each one fits the box its arguments give, centred on the origin
// (y up); colours default to plain white that the renderer's colour tints.

#include "render/MeshData.h"

namespace dt::shapes {

inline const VertexColor kWhite{255, 255, 255, 255};

// While one of these lives on a thread, the shapes built there get about half their segments and
// rounded boxes lose a step of rounding: the far copies of the meshes, drawn where an object
// covers so few pixels that the difference cannot be seen but the triangles still cost.
class FarDetail {
 public:
  FarDetail();
  ~FarDetail();
  FarDetail(const FarDetail&) = delete;
  FarDetail& operator=(const FarDetail&) = delete;

 private:
  bool previous_;
};

[[nodiscard]] MeshData Box(glm::vec3 size, VertexColor color = kWhite);
// A box whose edges and corners are rounded with the given radius.
[[nodiscard]] MeshData RoundedBox(glm::vec3 size, float radius, int segments = 2,
                                  VertexColor color = kWhite);
[[nodiscard]] MeshData Sphere(float radius, int rings = 8, int segments = 12,
                              VertexColor color = kWhite);
// Along y: bottom radius, top radius (0 for a cone), height; capped ends.
[[nodiscard]] MeshData Frustum(float bottomRadius, float topRadius, float height, int segments = 14,
                               VertexColor color = kWhite);
[[nodiscard]] MeshData Cylinder(float radius, float height, int segments = 14,
                                VertexColor color = kWhite);
[[nodiscard]] MeshData Cone(float radius, float height, int segments = 14,
                            VertexColor color = kWhite);
// Along y, total height including the two hemispheres.
[[nodiscard]] MeshData Capsule(float radius, float height, int segments = 10,
                               VertexColor color = kWhite);
// Ring lying in the xz plane.
[[nodiscard]] MeshData Torus(float majorRadius, float minorRadius, int segments = 20, int sides = 8,
                             VertexColor color = kWhite);
// A ramp in the unit box: full height at +z, sloping down to the bottom edge at -z.
[[nodiscard]] MeshData Wedge(VertexColor color = kWhite);
// A unit square in the xy plane, visible from both sides.
[[nodiscard]] MeshData Quad(VertexColor color = kWhite);
// A unit square in the xz plane facing up.
[[nodiscard]] MeshData Plane(VertexColor color = kWhite);
// A flat disc in the xz plane facing up.
[[nodiscard]] MeshData Disc(float radius, int segments = 12, VertexColor color = kWhite);

// Makes every triangle wind so that its geometric normal agrees with its vertex normals.
void OrientTriangles(MeshData& mesh);

}  // namespace dt::shapes
