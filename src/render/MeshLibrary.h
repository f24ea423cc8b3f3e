#pragma once
// Every mesh the renderer can draw, by the name a MeshRenderer gives, packed into one vertex and
// one index array so the GPU copy is a single pair of buffers made once. A mesh whose far copy
// (built with shapes::FarDetail) has clearly fewer triangles keeps it beside itself, for objects
// that cover few pixels.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "render/MeshData.h"
#include "render/NamedMesh.h"

namespace dt {

// A box along the world's axes.
struct WorldBox {
  glm::vec3 min, max;
};

class MeshLibrary {
 public:
  struct Mesh {
    std::string name;
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
    glm::vec3 boundsMin{0};
    glm::vec3 boundsMax{0};
    bool figure = false;    // a person or an animal, which labels must not cover
    bool landmark = false;  // a prop that shouted words keep off (the goal's trophy)
    int far = -1;           // the id of the far copy, or -1 when the mesh has none
  };

  // Builds the primitives and the art meshes.
  MeshLibrary();

  // The mesh id for a name, or -1.
  [[nodiscard]] int Find(std::string_view name) const;
  [[nodiscard]] const Mesh& Get(int id) const { return meshes_[static_cast<std::size_t>(id)]; }
  [[nodiscard]] int Count() const { return static_cast<int>(meshes_.size()); }
  [[nodiscard]] std::vector<std::string> Names() const;

  const std::vector<MeshVertex>& Vertices() const { return vertices_; }
  const std::vector<std::uint32_t>& Indices() const { return indices_; }

 private:
  // Adds a mesh that level data finds by name.
  void Add(const std::string& name, const MeshData& data, bool figure);
  // Packs a mesh in and returns its id.
  int Append(std::string name, const MeshData& data, bool figure);

  std::vector<Mesh> meshes_;
  std::unordered_map<std::string, int> byName_;
  std::vector<MeshVertex> vertices_;
  std::vector<std::uint32_t> indices_;
};

// Every mesh of the game as its art code builds it, before the library cleans it up, at full or
// far detail; the figures come last, from firstFigure on (both details list the same meshes in
// the same order).
[[nodiscard]] NamedMeshes BuildGameMeshes(bool farDetail, std::size_t* firstFigure = nullptr);

// The world box around a mesh's bounds as the world matrix places them.
[[nodiscard]] WorldBox BoundsInWorld(const MeshLibrary::Mesh& mesh, const glm::mat4& world);

}  // namespace dt
