#include "render/MeshLibrary.h"

#include "render/PeopleMeshes.h"
#include "render/PrimitiveMeshes.h"
#include "render/PropMeshes.h"
#include "render/SceneryMeshes.h"

namespace dt {

MeshLibrary::MeshLibrary() {
  NamedMeshes all;
  AddPrimitiveMeshes(all);
  AddPropMeshes(all);
  AddSceneryMeshes(all);
  const std::size_t firstFigure = all.size();
  AddPeopleMeshes(all);
  for (std::size_t i = 0; i < all.size(); ++i)
    Add(std::move(all[i].name), all[i].data, i >= firstFigure);
}

int MeshLibrary::Find(std::string_view name) const {
  // Mesh names are short enough for the small-string buffer, so the key copy stays off the heap.
  auto it = byName_.find(std::string(name));
  return it == byName_.end() ? -1 : it->second;
}

std::vector<std::string> MeshLibrary::Names() const {
  std::vector<std::string> names;
  for (const Mesh& mesh : meshes_) names.push_back(mesh.name);
  return names;
}

void MeshLibrary::Add(std::string name, const MeshData& data, bool figure) {
  Mesh mesh;
  mesh.name = name;
  mesh.figure = figure;
  mesh.firstIndex = static_cast<std::uint32_t>(indices_.size());
  mesh.indexCount = static_cast<std::uint32_t>(data.indices.size());
  mesh.boundsMin = data.BoundsMin();
  mesh.boundsMax = data.BoundsMax();
  const auto base = static_cast<std::uint32_t>(vertices_.size());
  vertices_.insert(vertices_.end(), data.vertices.begin(), data.vertices.end());
  for (std::uint32_t i : data.indices) indices_.push_back(base + i);
  byName_[name] = static_cast<int>(meshes_.size());
  meshes_.push_back(std::move(mesh));
}

}  // namespace dt
