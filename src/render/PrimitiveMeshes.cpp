#include "render/PrimitiveMeshes.h"

#include "render/ArtPalette.h"
#include "render/DiceFaces.h"
#include "render/MeshShapes.h"

namespace dt {

MeshData DiceMesh() {
  MeshData mesh = shapes::RoundedBox(glm::vec3(1), 0.14f, 2);
  const MeshData pip = shapes::Disc(0.085f, 10, palette::kPip);
  for (const DiceFace& face : kDiceFaces) {
    // A frame whose y is the face normal; x and z span the face.
    glm::vec3 n = face.normal;
    glm::vec3 t = std::abs(n.y) > 0.5f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
    glm::vec3 b = glm::cross(t, n);
    glm::mat4 frame(glm::vec4(t, 0), glm::vec4(n, 0), glm::vec4(b, 0), glm::vec4(0, 0, 0, 1));
    for (glm::vec2 p : PipLayout(face.number)) {
      glm::vec3 centre = n * 0.503f + (t * p.x + b * p.y) * 0.25f;
      glm::mat4 place = frame;
      place[3] = glm::vec4(centre, 1);
      mesh.Append(pip, place);
    }
  }
  return mesh;
}

// A unit square in the xz plane facing up, cut into cells so that the per-vertex fog and light
// stay smooth when it is stretched under a whole world.
MeshData Ground(int cells) {
  MeshData m;
  const glm::vec3 up(0, 1, 0);
  for (int j = 0; j <= cells; ++j)
    for (int i = 0; i <= cells; ++i)
      (void)m.AddVertex(
          {static_cast<float>(i) / cells - 0.5f, 0, static_cast<float>(j) / cells - 0.5f}, up,
          shapes::kWhite);
  for (int j = 0; j < cells; ++j) {
    for (int i = 0; i < cells; ++i) {
      const auto v = static_cast<std::uint32_t>(j * (cells + 1) + i);
      const auto row = static_cast<std::uint32_t>(cells + 1);
      m.AddQuad(v, v + row, v + row + 1, v + 1);
    }
  }
  shapes::OrientTriangles(m);
  return m;
}

void AddPrimitiveMeshes(NamedMeshes& out) {
  out.push_back({"cube", shapes::Box(glm::vec3(1))});
  out.push_back({"sphere", shapes::Sphere(0.5f, 10, 16)});
  out.push_back({"cylinder", shapes::Cylinder(0.5f, 1.0f, 18)});
  out.push_back({"cone", shapes::Cone(0.5f, 1.0f, 18)});
  out.push_back({"capsule", shapes::Capsule(0.25f, 1.0f, 12)});
  out.push_back({"torus", shapes::Torus(0.35f, 0.15f, 20, 8)});
  out.push_back({"wedge", shapes::Wedge()});
  out.push_back({"quad", shapes::Quad()});
  out.push_back({"plane", shapes::Plane()});
  out.push_back({"ground", Ground(12)});

  // The top plate is lighter than the sides, so a row of tiles reads as separate steps.
  MeshData tile = shapes::RoundedBox({1.0f, 0.2f, 1.0f}, 0.07f, 1, Tinted(glm::vec3(0.82f)));
  tile.Append(shapes::Box({0.84f, 0.04f, 0.84f}), PartTransform({0, 0.1f, 0}));
  out.push_back({"tile", std::move(tile)});
  out.push_back({"dice", DiceMesh()});
}

}  // namespace dt
