/*
 * Builds the trees and branches of the themed worlds as meshes put together from simple shapes. A
 * Leaves value holds what differs between the themes, while Tree and Branch hold the geometry and
 * call LeafBall for the foliage. AddThemedTreeMeshes appends a tree and a branch per theme under
 * fixed names; the meadow pair is returned by functions of its own.
 */
#include "render/ThemedTreeMeshes.h"

#include "render/ArtPalette.h"
#include "render/MeshShapes.h"

namespace dt {
namespace {
using namespace palette;

// Filled by position in AddThemedTreeMeshes, so the order of the fields matters: a flag inserted
// in the middle would shift the ones after it.
struct Leaves {
  VertexColor light, dark;
  bool snow = false;  // a cap of snow on every leaf ball
  bool flat = false;  // a wide, flattened crown
  bool coconuts = false;
};

const VertexColor kSnow = Tinted({0.96f, 0.98f, 1.0f});
const VertexColor kCoconut = Tinted({0.45f, 0.3f, 0.16f});

// A ball of leaves, with its cap of snow when the world has one.
void LeafBall(MeshData& m, const Leaves& leaves, float radius, glm::vec3 at, bool dark) {
  // The flat crown scales each ball but not its place: a radius of 0.48 becomes 0.6 across and
  // 0.336 up.
  const glm::vec3 shape = leaves.flat ? glm::vec3(1.25f, 0.7f, 1.25f) : glm::vec3(1);
  m.Append(shapes::Sphere(radius, 8, 12, dark ? leaves.dark : leaves.light),
           PartTransform(at, shape));
  if (leaves.snow)
    m.Append(shapes::Sphere(radius * 0.86f, 6, 10, kSnow),
             PartTransform(at + glm::vec3(0, radius * 0.42f, 0), {1, 0.5f, 1}));
}

MeshData Tree(const Leaves& leaves) {
  MeshData m;
  // The trunk is 0.9 tall and placed at half that height, so its foot stands at y 0.
  m.Append(shapes::Frustum(0.13f, 0.08f, 0.9f, 12, kWood), PartTransform({0, 0.45f, 0}));
  LeafBall(m, leaves, 0.48f, {0, 1.15f, 0}, false);
  LeafBall(m, leaves, 0.36f, {0.28f, 1.0f, 0.12f}, true);
  LeafBall(m, leaves, 0.34f, {-0.22f, 1.45f, -0.08f}, false);
  if (leaves.coconuts) {
    // The flattened lowest ball ends near y 0.84 here, so nuts of radius 0.09 centred just above
    // that hang out below it.
    m.Append(shapes::Sphere(0.09f, 5, 8, kCoconut), PartTransform({0.1f, 0.86f, -0.22f}));
    m.Append(shapes::Sphere(0.09f, 5, 8, kCoconut), PartTransform({-0.12f, 0.88f, -0.18f}));
  }
  return m;
}

// Takes the same Leaves as Tree but makes no use of coconuts, so the tropical branch has none.
MeshData Branch(const Leaves& leaves) {
  MeshData m;
  // The turn of -90 degrees about z lays the 1.6 long limb along x, with its ends at -0.8 and 0.8;
  // the first leaf ball sits on the latter.
  m.Append(shapes::Frustum(0.1f, 0.06f, 1.6f, 12, kWood),
           PartTransform({0, 0, 0}, glm::vec3(1), {0, 0, -90}));
  m.Append(shapes::Frustum(0.05f, 0.03f, 0.5f, 8, kWood),
           PartTransform({0.2f, 0.18f, 0}, glm::vec3(1), {0, 0, -35}));
  m.Append(shapes::Frustum(0.045f, 0.03f, 0.45f, 8, kWood),
           PartTransform({-0.35f, 0.15f, 0.05f}, glm::vec3(1), {0, 0, 40}));
  LeafBall(m, leaves, 0.22f, {0.8f, 0.06f, 0}, false);
  LeafBall(m, leaves, 0.18f, {0.38f, 0.38f, 0}, true);
  LeafBall(m, leaves, 0.16f, {-0.5f, 0.36f, 0.05f}, false);
  return m;
}
}  // namespace

MeshData MeadowTree() {
  return Tree({kLeaf, kLeafDark});
}

MeshData MeadowBranch() {
  return Branch({kLeaf, kLeafDark});
}

void AddThemedTreeMeshes(NamedMeshes& out) {
  const Leaves snow{Tinted({0.2f, 0.46f, 0.4f}), Tinted({0.14f, 0.36f, 0.33f}), true};
  const Leaves tropical{Tinted({0.5f, 0.86f, 0.24f}), Tinted({0.3f, 0.7f, 0.2f}), false, true,
                        true};
  const Leaves autumn{Tinted({1.0f, 0.56f, 0.16f}), Tinted({0.9f, 0.32f, 0.18f})};
  out.push_back({"tree_snow", Tree(snow)});
  out.push_back({"branch_snow", Branch(snow)});
  out.push_back({"tree_tropical", Tree(tropical)});
  out.push_back({"branch_tropical", Branch(tropical)});
  out.push_back({"tree_autumn", Tree(autumn)});
  out.push_back({"branch_autumn", Branch(autumn)});
}

}  // namespace dt
