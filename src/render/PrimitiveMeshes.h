#pragma once
// The basic named meshes: cube, sphere, cylinder, cone, capsule, torus, wedge, quad, plane,
// tile (a bevelled slab) and dice (a rounded cube with pips). Each fits the unit box centred on
// its origin, except tile (1 x 0.2 x 1).

#include "render/NamedMesh.h"

namespace dt {

void AddPrimitiveMeshes(NamedMeshes& out);
[[nodiscard]] MeshData DiceMesh();

}  // namespace dt
