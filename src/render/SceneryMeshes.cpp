#include "render/SceneryMeshes.h"

#include "render/ArtPalette.h"
#include "render/MeshShapes.h"

namespace dt {
namespace {
using namespace palette;

MeshData Tree() {
  MeshData m;
  m.Append(shapes::Frustum(0.13f, 0.08f, 0.9f, 12, kWood), PartTransform({0, 0.45f, 0}));
  m.Append(shapes::Sphere(0.48f, 8, 12, kLeaf), PartTransform({0, 1.15f, 0}));
  m.Append(shapes::Sphere(0.36f, 8, 12, kLeafDark), PartTransform({0.28f, 1.0f, 0.12f}));
  m.Append(shapes::Sphere(0.34f, 8, 12, kLeaf), PartTransform({-0.22f, 1.45f, -0.08f}));
  return m;
}

MeshData Branch() {
  MeshData m;
  m.Append(shapes::Frustum(0.1f, 0.06f, 1.6f, 12, kWood),
           PartTransform({0, 0, 0}, glm::vec3(1), {0, 0, -90}));
  m.Append(shapes::Frustum(0.05f, 0.03f, 0.5f, 8, kWood),
           PartTransform({0.2f, 0.18f, 0}, glm::vec3(1), {0, 0, -35}));
  m.Append(shapes::Frustum(0.045f, 0.03f, 0.45f, 8, kWood),
           PartTransform({-0.35f, 0.15f, 0.05f}, glm::vec3(1), {0, 0, 40}));
  m.Append(shapes::Sphere(0.22f, 8, 12, kLeaf), PartTransform({0.8f, 0.06f, 0}));
  m.Append(shapes::Sphere(0.18f, 8, 12, kLeafDark), PartTransform({0.38f, 0.38f, 0}));
  m.Append(shapes::Sphere(0.16f, 8, 12, kLeaf), PartTransform({-0.5f, 0.36f, 0.05f}));
  return m;
}

MeshData Bush() {
  MeshData m;
  m.Append(shapes::Sphere(0.3f, 6, 10, kLeaf), PartTransform({0, 0.25f, 0}));
  m.Append(shapes::Sphere(0.22f, 6, 10, kLeafDark), PartTransform({0.26f, 0.18f, 0.05f}));
  m.Append(shapes::Sphere(0.2f, 6, 10, kLeaf), PartTransform({-0.24f, 0.17f, -0.04f}));
  return m;
}

MeshData Rock() {
  MeshData m;
  m.Append(shapes::Sphere(0.35f, 5, 7, kGrey),
           PartTransform({0, 0.18f, 0}, {1, 0.6f, 0.85f}, {0, 20, 8}));
  m.Append(shapes::Sphere(0.2f, 4, 6, kGrey), PartTransform({0.28f, 0.1f, 0.1f}, {1, 0.7f, 1}));
  return m;
}

MeshData Cloud() {
  MeshData m;
  m.Append(shapes::Sphere(0.5f, 6, 10, kWhite), PartTransform({0, 0, 0}));
  m.Append(shapes::Sphere(0.38f, 6, 10, kWhite), PartTransform({0.55f, -0.1f, 0}));
  m.Append(shapes::Sphere(0.34f, 6, 10, kWhite), PartTransform({-0.55f, -0.12f, 0}));
  m.Append(shapes::Sphere(0.3f, 6, 10, kWhite), PartTransform({0.2f, 0.3f, 0.1f}));
  return m;
}

MeshData Train() {
  MeshData m;
  m.Append(shapes::Box({1.0f, 0.16f, 3.0f}, kCharcoal), PartTransform({0, 0.3f, 0}));
  m.Append(shapes::Cylinder(0.4f, 1.8f, 16, kRed),
           PartTransform({0, 0.78f, 0.5f}, glm::vec3(1), {90, 0, 0}));
  m.Append(shapes::Cylinder(0.42f, 0.08f, 16, kGold),
           PartTransform({0, 0.78f, 1.0f}, glm::vec3(1), {90, 0, 0}));
  m.Append(shapes::Cylinder(0.42f, 0.08f, 16, kGold),
           PartTransform({0, 0.78f, 0.2f}, glm::vec3(1), {90, 0, 0}));
  m.Append(shapes::Cylinder(0.3f, 0.06f, 16, kCharcoal),
           PartTransform({0, 0.78f, 1.42f}, glm::vec3(1), {90, 0, 0}));
  m.Append(shapes::Sphere(0.1f, 8, 12, Fixed({1.0f, 0.95f, 0.6f})),
           PartTransform({0, 0.85f, 1.45f}));
  m.Append(shapes::Frustum(0.1f, 0.17f, 0.45f, 12, kCharcoal), PartTransform({0, 1.35f, 1.05f}));
  m.Append(shapes::RoundedBox({1.0f, 1.1f, 1.0f}, 0.05f, 1, kRed),
           PartTransform({0, 0.93f, -0.95f}));
  m.Append(shapes::RoundedBox({1.16f, 0.1f, 1.16f}, 0.04f, 1, kCharcoal),
           PartTransform({0, 1.52f, -0.95f}));
  for (float side : {-1.0f, 1.0f}) {
    m.Append(shapes::Box({0.04f, 0.36f, 0.5f}, kGlass), PartTransform({side * 0.5f, 1.1f, -0.95f}));
    for (float z : {-1.0f, 0.0f, 1.0f}) {
      m.Append(shapes::Cylinder(0.24f, 0.1f, 16, kCharcoal),
               PartTransform({side * 0.5f, 0.24f, z}, glm::vec3(1), {0, 0, 90}));
      m.Append(shapes::Cylinder(0.1f, 0.12f, 12, kRed),
               PartTransform({side * 0.5f, 0.24f, z}, glm::vec3(1), {0, 0, 90}));
    }
  }
  m.Append(shapes::Box({0.04f, 0.36f, 0.5f}, kGlass),
           PartTransform({0, 1.1f, -0.44f}, glm::vec3(1), {0, 90, 0}));
  // Cow-catcher at the front.
  m.Append(shapes::Wedge(kGrey), PartTransform({0, 0.3f, 1.6f}, {0.9f, 0.3f, 0.3f}, {0, 180, 0}));
  return m;
}

MeshData Rails() {
  MeshData m;
  for (float z : {-0.25f, 0.25f})
    m.Append(shapes::Box({1.1f, 0.06f, 0.18f}, kWoodDark), PartTransform({0, 0.03f, z}));
  for (float side : {-1.0f, 1.0f})
    m.Append(shapes::Box({0.07f, 0.08f, 1.0f}, kSteel), PartTransform({side * 0.4f, 0.1f, 0}));
  return m;
}

// A little building: a box with a door and two windows on its -z front and a flat roof.
MeshData House(glm::vec3 size, VertexColor wall, VertexColor roof) {
  MeshData m;
  m.Append(shapes::RoundedBox({size.x + 0.2f, 0.1f, size.z + 0.2f}, 0.03f, 1, kGrey),
           PartTransform({0, 0.05f, 0}));
  m.Append(shapes::Box(size, wall), PartTransform({0, 0.1f + size.y / 2, 0}));
  m.Append(shapes::RoundedBox({size.x + 0.16f, 0.12f, size.z + 0.16f}, 0.04f, 2, roof),
           PartTransform({0, 0.16f + size.y, 0}));
  const float front = -size.z / 2 - 0.01f;
  m.Append(shapes::Box({0.32f, 0.55f, 0.04f}, kWoodDark), PartTransform({0, 0.1f + 0.275f, front}));
  for (float side : {-1.0f, 1.0f})
    m.Append(shapes::Box({0.3f, 0.28f, 0.04f}, kGlass),
             PartTransform({side * size.x * 0.3f, 0.1f + size.y * 0.58f, front}));
  return m;
}

MeshData Bank() {
  MeshData m;
  const glm::vec3 size{1.7f, 1.0f, 1.1f};
  m.Append(shapes::RoundedBox({2.0f, 0.16f, 1.5f}, 0.03f, 1, kGrey), PartTransform({0, 0.08f, 0}));
  m.Append(shapes::Box(size, kCream), PartTransform({0, 0.16f + size.y / 2, 0.1f}));
  for (int i = 0; i < 4; ++i) {
    float x = -0.66f + 0.44f * i;
    m.Append(shapes::Cylinder(0.08f, 0.95f, 14, kWhite),
             PartTransform({x, 0.16f + 0.475f, -0.58f}));
  }
  m.Append(shapes::Box({1.9f, 0.12f, 1.4f}, kWhite), PartTransform({0, 1.2f, 0}));
  // A triangular pediment made of two wedges back to back.
  m.Append(shapes::Wedge(kCream), PartTransform({0, 1.46f, -0.35f}, {1.9f, 0.4f, 0.7f}));
  m.Append(shapes::Wedge(kCream),
           PartTransform({0, 1.46f, 0.35f}, {1.9f, 0.4f, 0.7f}, {0, 180, 0}));
  m.Append(shapes::Cylinder(0.13f, 0.04f, 16, kGold),
           PartTransform({0, 1.4f, -0.62f}, glm::vec3(1), {90, 0, 0}));
  m.Append(shapes::Box({0.36f, 0.6f, 0.04f}, kWoodDark), PartTransform({0, 0.46f, -0.46f}));
  return m;
}

MeshData Gym() {
  MeshData m = House({1.7f, 1.0f, 1.2f}, kOrange, kCharcoal);
  // A dumbbell sign on the roof.
  m.Append(shapes::Cylinder(0.035f, 0.9f, 12, kSteel),
           PartTransform({0, 1.55f, 0}, glm::vec3(1), {0, 0, 90}));
  for (float side : {-1.0f, 1.0f})
    m.Append(shapes::Cylinder(0.2f, 0.12f, 16, kCharcoal),
             PartTransform({side * 0.3f, 1.55f, 0}, glm::vec3(1), {0, 0, 90}));
  return m;
}

MeshData Boutique() {
  MeshData m = House({1.6f, 1.0f, 1.1f}, kPink, kPurple);
  // A striped awning over the front.
  for (int i = 0; i < 6; ++i) {
    VertexColor c = i % 2 ? kWhite : kRed;
    m.Append(shapes::Wedge(c),
             PartTransform({-0.75f + 0.3f * i + 0.15f, 0.95f, -0.72f}, {0.3f, 0.2f, 0.35f}));
  }
  m.Append(shapes::Torus(0.12f, 0.03f, 16, 8, kGold),
           PartTransform({0, 1.35f, -0.56f}, glm::vec3(1), {90, 0, 0}));
  return m;
}
}  // namespace

void AddSceneryMeshes(NamedMeshes& out) {
  out.push_back({"tree", Tree()});
  out.push_back({"branch", Branch()});
  out.push_back({"bush", Bush()});
  out.push_back({"rock", Rock()});
  out.push_back({"cloud", Cloud()});
  out.push_back({"train", Train()});
  out.push_back({"rails", Rails()});
  out.push_back({"bank", Bank()});
  out.push_back({"gym", Gym()});
  out.push_back({"boutique", Boutique()});
}

}  // namespace dt
