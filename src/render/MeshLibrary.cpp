#include "render/MeshLibrary.h"

#include <limits>
#include <optional>
#ifndef __EMSCRIPTEN__
#include <system_error>
#include <thread>
#endif

#include "render/MeshCleanup.h"
#include "render/MeshShapes.h"
#include "render/PeopleMeshes.h"
#include "render/PrimitiveMeshes.h"
#include "render/PropMeshes.h"
#include "render/SceneryMeshes.h"
#include "render/ThemedTreeMeshes.h"

namespace dt {

NamedMeshes BuildGameMeshes(bool farDetail, std::size_t* firstFigure) {
  std::optional<shapes::FarDetail> coarse;
  if (farDetail) coarse.emplace();
  NamedMeshes all;
  AddPrimitiveMeshes(all);
  AddPropMeshes(all);
  AddSceneryMeshes(all);
  AddThemedTreeMeshes(all);
  if (firstFigure) *firstFigure = all.size();
  AddPeopleMeshes(all);
  return all;
}

namespace {
// Every mesh of the game, cleaned up, at full or far detail.
NamedMeshes BuildAll(bool farCopies, std::size_t* firstFigure = nullptr) {
  NamedMeshes all = BuildGameMeshes(farCopies, firstFigure);
  for (NamedMesh& mesh : all) CleanUp(mesh.data);
  return all;
}
}  // namespace

MeshLibrary::MeshLibrary() {
  std::size_t firstFigure = 0;
  NamedMeshes all, far;
#ifdef __EMSCRIPTEN__
  far = BuildAll(true);
#else
  // The far detail is per thread: the far copies are built beside the full meshes, which keeps
  // them out of the time to the first frame.
  std::thread farBuilder;
  try {
    farBuilder = std::thread([&far] { far = BuildAll(true); });
  } catch (const std::system_error&) {
    far = BuildAll(true);
  }
#endif
  all = BuildAll(false, &firstFigure);
#ifndef __EMSCRIPTEN__
  if (farBuilder.joinable()) farBuilder.join();
#endif
  for (std::size_t i = 0; i < all.size(); ++i) Add(all[i].name, all[i].data, i >= firstFigure);
  // A far copy that saves less than a quarter of the triangles is not worth a pop when it swaps.
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (far[i].data.indices.size() * 4 > all[i].data.indices.size() * 3) continue;
    const int id = Append(all[i].name + " (far)", far[i].data, i >= firstFigure);
    meshes_[i].far = id;
  }
  // What a level is played for stays in sight under a word bursting out over the action.
  for (const char* name : {"trophy"}) {
    const int id = Find(name);
    if (id < 0) continue;
    meshes_[static_cast<std::size_t>(id)].landmark = true;
    if (const int far = meshes_[static_cast<std::size_t>(id)].far; far >= 0)
      meshes_[static_cast<std::size_t>(far)].landmark = true;
  }
}

WorldBox BoundsInWorld(const MeshLibrary::Mesh& mesh, const glm::mat4& world) {
  WorldBox box{glm::vec3(std::numeric_limits<float>::max()),
               glm::vec3(std::numeric_limits<float>::lowest())};
  for (int corner = 0; corner < 8; ++corner) {
    const glm::vec3 local((corner & 1) ? mesh.boundsMax.x : mesh.boundsMin.x,
                          (corner & 2) ? mesh.boundsMax.y : mesh.boundsMin.y,
                          (corner & 4) ? mesh.boundsMax.z : mesh.boundsMin.z);
    const glm::vec3 p(world * glm::vec4(local, 1));
    box.min = glm::min(box.min, p);
    box.max = glm::max(box.max, p);
  }
  return box;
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

void MeshLibrary::Add(const std::string& name, const MeshData& data, bool figure) {
  byName_[name] = Append(name, data, figure);
}

int MeshLibrary::Append(std::string name, const MeshData& data, bool figure) {
  Mesh mesh;
  mesh.name = std::move(name);
  mesh.figure = figure;
  mesh.firstIndex = static_cast<std::uint32_t>(indices_.size());
  mesh.indexCount = static_cast<std::uint32_t>(data.indices.size());
  mesh.boundsMin = data.BoundsMin();
  mesh.boundsMax = data.BoundsMax();
  const auto base = static_cast<std::uint32_t>(vertices_.size());
  vertices_.insert(vertices_.end(), data.vertices.begin(), data.vertices.end());
  for (std::uint32_t i : data.indices) indices_.push_back(base + i);
  meshes_.push_back(std::move(mesh));
  return static_cast<int>(meshes_.size()) - 1;
}

}  // namespace dt
