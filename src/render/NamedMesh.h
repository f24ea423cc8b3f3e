#pragma once
// A mesh of the built-in library with the name level data uses for it.

#include <string>
#include <vector>

#include "render/MeshData.h"

namespace dt {

struct NamedMesh {
  std::string name;
  MeshData data;
};

using NamedMeshes = std::vector<NamedMesh>;

}  // namespace dt
