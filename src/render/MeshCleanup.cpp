#include "render/MeshCleanup.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace dt {
namespace {

// A convex part as the planes of its faces and its bounds.
struct Solid {
  std::uint32_t firstIndex = 0, endIndex = 0;
  std::vector<glm::vec4> planes;  // outward unit normal and offset: dot(xyz, p) + w < 0 inside
  glm::vec3 min{std::numeric_limits<float>::max()};
  glm::vec3 max{std::numeric_limits<float>::lowest()};
  float margin = 0;  // how far inside a point must lie to count as buried
  // The plane that last showed a triangle not to be inside: the next triangle is usually its
  // neighbour, outside by the same plane.
  std::size_t lastOutside = 0;
};

Solid MakeSolid(const MeshData& mesh, const MeshData::ConvexPart& part) {
  Solid solid;
  solid.firstIndex = part.firstIndex;
  solid.endIndex = part.firstIndex + part.indexCount;
  glm::vec3 centre(0);
  for (std::uint32_t i = solid.firstIndex; i < solid.endIndex; ++i) {
    const glm::vec3 p = mesh.vertices[mesh.indices[i]].position;
    solid.min = glm::min(solid.min, p);
    solid.max = glm::max(solid.max, p);
    centre += p;
  }
  if (part.indexCount == 0) return solid;
  centre /= static_cast<float>(part.indexCount);
  const float size = glm::length(solid.max - solid.min);
  solid.margin = 1e-6f + 1e-4f * size;
  for (std::uint32_t i = solid.firstIndex; i + 2 < solid.endIndex; i += 3) {
    const glm::vec3 a = mesh.vertices[mesh.indices[i]].position;
    const glm::vec3 b = mesh.vertices[mesh.indices[i + 1]].position;
    const glm::vec3 c = mesh.vertices[mesh.indices[i + 2]].position;
    glm::vec3 n = glm::cross(b - a, c - a);
    const float length = glm::length(n);
    if (length <= 1e-12f * size * size) continue;  // a sliver gives no direction
    n /= length;
    // The centre of a convex part lies inside it, whichever way its triangles wind.
    if (glm::dot(n, centre - a) > 0) n = -n;
    solid.planes.emplace_back(n, -glm::dot(n, a));
  }
  return solid;
}

// Whether all three corners lie inside by more than the margin (the caller has checked the
// bounds).
bool StrictlyInside(Solid& solid, const glm::vec3 (&corners)[3]) {
  const auto outside = [&](const glm::vec4& plane) {
    const glm::vec3 n(plane);
    const float farthest =
        std::max({glm::dot(n, corners[0]), glm::dot(n, corners[1]), glm::dot(n, corners[2])});
    return farthest + plane.w > -solid.margin;
  };
  if (solid.planes.empty() || outside(solid.planes[solid.lastOutside])) return false;
  for (std::size_t i = 0; i < solid.planes.size(); ++i) {
    if (outside(solid.planes[i])) {
      solid.lastOutside = i;
      return false;
    }
  }
  return true;
}

}  // namespace

void RemoveBuriedTriangles(MeshData& mesh) {
  std::vector<Solid> solids;
  solids.reserve(mesh.convexParts.size());
  for (const MeshData::ConvexPart& part : mesh.convexParts) solids.push_back(MakeSolid(mesh, part));
  mesh.convexParts.clear();

  // The triangles in runs: each convex part's, and those between parts. A run is only tested
  // against the parts its bounds overlap.
  struct Run {
    std::uint32_t first, end;
    glm::vec3 min{std::numeric_limits<float>::max()};
    glm::vec3 max{std::numeric_limits<float>::lowest()};
  };
  std::vector<Run> runs;
  std::uint32_t next = 0;
  for (const Solid& solid : solids) {
    if (solid.firstIndex > next) runs.push_back({next, solid.firstIndex});
    runs.push_back({solid.firstIndex, solid.endIndex});
    next = solid.endIndex;
  }
  const auto indexCount = static_cast<std::uint32_t>(mesh.indices.size());
  if (next < indexCount) runs.push_back({next, indexCount});

  std::vector<std::uint32_t> kept;
  kept.reserve(mesh.indices.size());
  std::vector<Solid*> candidates;
  for (Run& run : runs) {
    for (std::uint32_t i = run.first; i < run.end; ++i) {
      run.min = glm::min(run.min, mesh.vertices[mesh.indices[i]].position);
      run.max = glm::max(run.max, mesh.vertices[mesh.indices[i]].position);
    }
    candidates.clear();
    for (Solid& solid : solids) {
      const bool own = solid.firstIndex == run.first && solid.endIndex == run.end;
      if (!own && glm::all(glm::lessThan(run.min, solid.max)) &&
          glm::all(glm::greaterThan(run.max, solid.min)))
        candidates.push_back(&solid);
    }
    for (std::uint32_t i = run.first; i + 2 < run.end; i += 3) {
      const glm::vec3 corners[3] = {mesh.vertices[mesh.indices[i]].position,
                                    mesh.vertices[mesh.indices[i + 1]].position,
                                    mesh.vertices[mesh.indices[i + 2]].position};
      const glm::vec3 low = glm::min(corners[0], glm::min(corners[1], corners[2]));
      const glm::vec3 high = glm::max(corners[0], glm::max(corners[1], corners[2]));
      // Wholly inside a convex part when all three corners are.
      const bool buried = std::any_of(candidates.begin(), candidates.end(), [&](Solid* solid) {
        return glm::all(glm::greaterThan(low, solid->min)) &&
               glm::all(glm::lessThan(high, solid->max)) && StrictlyInside(*solid, corners);
      });
      if (!buried)
        kept.insert(kept.end(), {mesh.indices[i], mesh.indices[i + 1], mesh.indices[i + 2]});
    }
  }

  constexpr std::uint32_t kUnused = std::numeric_limits<std::uint32_t>::max();
  std::vector<std::uint32_t> renumbered(mesh.vertices.size(), kUnused);
  std::vector<MeshVertex> vertices;
  vertices.reserve(mesh.vertices.size());
  for (std::uint32_t& index : kept) {
    if (renumbered[index] == kUnused) {
      renumbered[index] = static_cast<std::uint32_t>(vertices.size());
      vertices.push_back(mesh.vertices[index]);
    }
    index = renumbered[index];
  }
  mesh.vertices = std::move(vertices);
  mesh.indices = std::move(kept);
}

namespace {
// A vertex rounded to a grid far finer than a pixel, as a key.
struct WeldKey {
  std::int32_t position[3];
  std::int32_t normal[3];
  std::uint32_t color;
  bool operator==(const WeldKey&) const = default;
};

std::size_t HashOf(const WeldKey& key) {
  std::uint64_t h = key.color;
  for (std::int32_t v : key.position) h = (h ^ static_cast<std::uint32_t>(v)) * 0x9E3779B97F4A7C15u;
  for (std::int32_t v : key.normal) h = (h ^ static_cast<std::uint32_t>(v)) * 0x9E3779B97F4A7C15u;
  return static_cast<std::size_t>(h ^ (h >> 29));
}

WeldKey KeyOf(const MeshVertex& v) {
  WeldKey key{};
  for (int i = 0; i < 3; ++i) {
    key.position[i] = static_cast<std::int32_t>(std::floor(v.position[i] * 1e5f + 0.5f));
    key.normal[i] = static_cast<std::int32_t>(std::floor(v.normal[i] * 1e4f + 0.5f));
  }
  key.color = static_cast<std::uint32_t>(v.color.x) | static_cast<std::uint32_t>(v.color.y) << 8 |
              static_cast<std::uint32_t>(v.color.z) << 16 |
              static_cast<std::uint32_t>(v.color.w) << 24;
  return key;
}
}  // namespace

void WeldVertices(MeshData& mesh) {
  // Open addressing over the kept vertices' keys: this runs for every mesh at start-up, where a
  // node-based map's allocations would cost more than the welding saves.
  std::size_t capacity = 16;
  while (capacity < mesh.vertices.size() * 2) capacity *= 2;
  constexpr std::uint32_t kEmpty = std::numeric_limits<std::uint32_t>::max();
  std::vector<std::uint32_t> slots(capacity, kEmpty);
  std::vector<WeldKey> keys;
  keys.reserve(mesh.vertices.size());
  std::vector<std::uint32_t> renumbered(mesh.vertices.size());
  std::vector<MeshVertex> vertices;
  vertices.reserve(mesh.vertices.size());
  for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
    const WeldKey key = KeyOf(mesh.vertices[i]);
    std::size_t slot = HashOf(key) & (capacity - 1);
    while (slots[slot] != kEmpty && !(keys[slots[slot]] == key)) slot = (slot + 1) & (capacity - 1);
    if (slots[slot] == kEmpty) {
      slots[slot] = static_cast<std::uint32_t>(vertices.size());
      keys.push_back(key);
      vertices.push_back(mesh.vertices[i]);
    }
    renumbered[i] = slots[slot];
  }
  for (std::uint32_t& index : mesh.indices) index = renumbered[index];
  mesh.vertices = std::move(vertices);
}

void CleanUp(MeshData& mesh) {
  WeldVertices(mesh);
  RemoveBuriedTriangles(mesh);
}

}  // namespace dt
