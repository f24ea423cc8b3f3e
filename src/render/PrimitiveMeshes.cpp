#include "render/PrimitiveMeshes.h"

#include <algorithm>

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

// The dice tray in its own units (the colliders' floor top at y 0): a felt bed half a die below
// that floor and a rounded wooden rim just beyond the walls, sized for dice drawn twice their
// colliders' size (levels/prefabs/dice.json), so a die never shows through the rim.
MeshData DiceTrayMesh() {
  const VertexColor felt = Fixed({0.2f, 0.34f, 0.66f});
  const VertexColor rim = Fixed({0.86f, 0.6f, 0.36f});
  const VertexColor base = Fixed({0.6f, 0.4f, 0.24f});
  constexpr float kFeltHalfX = 7.88f, kFeltHalfZ = 4.07f, kFeltTop = -0.5f;
  // The rim stands well above the felt, so the tray reads as a box with depth, not a mat.
  constexpr float kRim = 0.7f, kRimTop = 0.4f, kRimBottom = -0.75f;
  MeshData mesh;
  mesh.Append(shapes::RoundedBox({2 * kFeltHalfX, 0.2f, 2 * kFeltHalfZ}, 0.08f, 1, felt),
              PartTransform({0, kFeltTop - 0.1f, 0}));
  const float rimHeight = kRimTop - kRimBottom, rimY = (kRimTop + kRimBottom) * 0.5f;
  const float outerX = kFeltHalfX + kRim, outerZ = kFeltHalfZ + kRim;
  for (float side : {-1.0f, 1.0f}) {
    mesh.Append(shapes::RoundedBox({2 * outerX, rimHeight, kRim}, 0.2f, 2, rim),
                PartTransform({0, rimY, side * (kFeltHalfZ + kRim * 0.5f)}));
    mesh.Append(shapes::RoundedBox({kRim, rimHeight, 2 * kFeltHalfZ}, 0.2f, 2, rim),
                PartTransform({side * (kFeltHalfX + kRim * 0.5f), rimY, 0}));
  }
  mesh.Append(shapes::RoundedBox({2 * outerX, 0.2f, 2 * outerZ}, 0.1f, 1, base),
              PartTransform({0, kRimBottom + 0.1f, 0}));
  return mesh;
}

// The soft shadow the tray casts on the level behind it: rounded plates in black, each a little
// larger than the last, drawn see-through so they darken the world most under the tray's middle
// and fade out past its edge. It lies below the tray's base and toward the viewer, where a light
// from above and behind the camera would put it.
MeshData DiceTrayShadowMesh() {
  const VertexColor black = Fixed({0, 0, 0});
  constexpr float kHalfX = 7.88f + 0.7f, kHalfZ = 4.07f + 0.7f;
  MeshData mesh;
  for (int layer = 0; layer < 9; ++layer) {
    const float grow = -0.3f + 0.18f * static_cast<float>(layer);
    mesh.Append(shapes::RoundedBox({2 * (kHalfX + grow), 0.02f, 2 * (kHalfZ + grow)},
                                   0.7f + std::max(grow, 0.0f), 1, black),
                PartTransform({0, -1.1f - 0.01f * static_cast<float>(layer), -0.7f}));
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
  // A round face seen up close (the timing meter's dial) needs more sides than a prop.
  out.push_back({"disc", shapes::Cylinder(0.5f, 1.0f, 64)});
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
  out.push_back({"dice_tray", DiceTrayMesh()});
  out.push_back({"tray_shadow", DiceTrayShadowMesh()});
}

}  // namespace dt
