#include "render/LineOfSight.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "render/MeshLibrary.h"

namespace dt {
namespace {
// A figure stops this far behind its tile's centre (towards the start of the track).
constexpr float kStandBehindTile = 0.3f;
// An object whose own origin or one of whose parents' lies this close to the figure's tile
// centre (across the ground) belongs to that tile.
constexpr float kOwnTileRadius = 0.45f;
// Sight lines run to the figure's middle and to points a little inside the corners of its box
// (standing or lying), and stop a little short, so things right at the figure do not count.
constexpr float kCornerInset = 0.7f;
constexpr float kStopShort = 0.3f;
// Boxes are grown a little so that an edge grazing the line also clears.
constexpr float kMargin = 0.1f;
// The most groups of figures (a pair of policemen, a bandit) left out of one view.
constexpr std::size_t kMaxBlockingGroups = 8;

// The mesh's world box, grown by the margin.
WorldBox GrownBox(const MeshLibrary::Mesh& mesh, const glm::mat4& world) {
  WorldBox box = BoundsInWorld(mesh, world);
  box.min -= glm::vec3(kMargin);
  box.max += glm::vec3(kMargin);
  return box;
}

// Whether the segment from a along d (t in [0, 1]) passes through the box (slab test).
bool SegmentHitsBox(glm::vec3 a, glm::vec3 d, const WorldBox& box) {
  float enter = 0, leave = 1;
  for (int axis = 0; axis < 3; ++axis) {
    if (std::abs(d[axis]) < 1e-6f) {
      if (a[axis] < box.min[axis] || a[axis] > box.max[axis]) return false;
      continue;
    }
    float t0 = (box.min[axis] - a[axis]) / d[axis];
    float t1 = (box.max[axis] - a[axis]) / d[axis];
    if (t0 > t1) std::swap(t0, t1);
    enter = std::max(enter, t0);
    leave = std::min(leave, t1);
    if (enter > leave) return false;
  }
  return true;
}

// Whether the box stands in front of the figure: on a sight line from the camera to the
// figure's middle or to a point near one of its corners.
bool Blocks(const WorldBox& box, glm::vec3 camera, const WorldBox& figure) {
  const glm::vec3 centre = (figure.min + figure.max) * 0.5f;
  const glm::vec3 half = (figure.max - figure.min) * (0.5f * kCornerInset);
  for (int corner = 0; corner < 9; ++corner) {
    glm::vec3 target = centre;
    if (corner < 8) {
      target += glm::vec3((corner & 1) ? half.x : -half.x, (corner & 2) ? half.y : -half.y,
                          (corner & 4) ? half.z : -half.z);
    }
    const glm::vec3 line = target - camera;
    const float length = glm::length(line);
    if (length <= kStopShort) continue;
    if (SegmentHitsBox(camera, line * ((length - kStopShort) / length), box)) return true;
  }
  return false;
}

bool InSubtree(const GameObject* object, const GameObject& root) {
  for (; object; object = object->Parent())
    if (object == &root) return true;
  return false;
}

bool OnTile(const GameObject* object, glm::vec3 tileCentre) {
  for (; object; object = object->Parent()) {
    const glm::vec3 p = object->transform().Position();
    if (std::hypot(p.x - tileCentre.x, p.z - tileCentre.z) < kOwnTileRadius) return true;
  }
  return false;
}
}  // namespace

void ClearLineOfSight(std::vector<MeshItem>& meshes, const MeshLibrary& library,
                      const Transform& camera, const Transform& watched) {
  const glm::vec3 cameraPosition = camera.Position();
  const glm::vec3 figure = watched.Position();
  // From afar only other figures are left out (an enemy on the tile just passed); up close,
  // anything in the way.
  const bool close = glm::distance(cameraPosition, figure) <= kCloseCameraDistance;
  const glm::vec3 tileCentre = figure + glm::vec3(0, 0, kStandBehindTile);
  const GameObject& self = watched.gameObject();
  WorldBox body{glm::vec3(1e30f), glm::vec3(-1e30f)};
  for (const MeshItem& item : meshes) {
    if (!item.object || !InSubtree(item.object, self)) continue;
    const WorldBox part = GrownBox(library.Get(item.mesh), item.world);
    body.min = glm::min(body.min, part.min + glm::vec3(kMargin));
    body.max = glm::max(body.max, part.max - glm::vec3(kMargin));
  }
  if (body.min.x > body.max.x) return;  // the figure draws nothing
  auto blocking = [&](const MeshItem& item) {
    if (!item.object || InSubtree(item.object, self) || InSubtree(item.object, camera.gameObject()))
      return false;
    const MeshLibrary::Mesh& mesh = library.Get(item.mesh);
    if (!close && !mesh.figure) return false;
    if (!Blocks(GrownBox(mesh, item.world), cameraPosition, body)) return false;
    return !OnTile(item.object, tileCentre);
  };
  // A figure in the way takes the figures of its group with it (both policemen, not one).
  const GameObject* groups[kMaxBlockingGroups];
  std::size_t groupCount = 0;
  for (const MeshItem& item : meshes) {
    if (groupCount == kMaxBlockingGroups || !library.Get(item.mesh).figure || !blocking(item))
      continue;
    const GameObject* group = item.object->Parent();
    if (group && std::find(groups, groups + groupCount, group) == groups + groupCount)
      groups[groupCount++] = group;
  }
  auto inBlockingGroup = [&](const MeshItem& item) {
    if (!item.object || !library.Get(item.mesh).figure) return false;
    return std::find(groups, groups + groupCount, item.object->Parent()) != groups + groupCount;
  };
  meshes.erase(
      std::remove_if(meshes.begin(), meshes.end(),
                     [&](const MeshItem& item) { return blocking(item) || inBlockingGroup(item); }),
      meshes.end());
}

void DropPropsCutByBottomEdge(std::vector<MeshItem>& meshes, const MeshLibrary& library,
                              const glm::mat4& viewProjection, const Transform* watched) {
  const float watchedDepth =
      watched ? (viewProjection * glm::vec4(watched->Position(), 1)).w : 1e30f;
  auto cut = [&](const MeshItem& item) {
    const MeshLibrary::Mesh& mesh = library.Get(item.mesh);
    if (mesh.figure) {
      if (watched && InSubtree(item.object, watched->gameObject())) return false;
      // Only figures nearer than the watched one: those on the tiles it has passed.
      if ((viewProjection * item.world[3]).w >= watchedDepth) return false;
    }
    // A figure's box is already looser than its outline (arms, a cap's peak): it is not grown.
    const WorldBox box = mesh.figure ? BoundsInWorld(mesh, item.world) : GrownBox(mesh, item.world);
    const glm::vec3 size = box.max - box.min - glm::vec3(2 * kMargin);
    if (!mesh.figure &&
        (std::max({size.x, size.y, size.z}) > kSmallPropSize || size.y < kFlatPieceHeight))
      return false;
    float low = 2, high = -2;
    for (int corner = 0; corner < 8; ++corner) {
      const glm::vec3 p((corner & 1) ? box.max.x : box.min.x, (corner & 2) ? box.max.y : box.min.y,
                        (corner & 4) ? box.max.z : box.min.z);
      const glm::vec4 clip = viewProjection * glm::vec4(p, 1);
      if (clip.w <= 0) {
        // A figure reaching behind the camera (one passed a tile or two ago) is cut there too.
        if (!mesh.figure) return false;
        low = std::min(low, -2.0f);
        continue;
      }
      const float y = clip.y / clip.w;
      low = std::min(low, y);
      high = std::max(high, y);
    }
    return low < -1 && high > -1 && (!mesh.figure || high < kFigureSliverTop);
  };
  meshes.erase(std::remove_if(meshes.begin(), meshes.end(), cut), meshes.end());
}

}  // namespace dt
