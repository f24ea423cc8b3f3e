#include "board/TrackScenery.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

#include "board/SceneryFootprint.h"
#include "board/TileBase.h"
#include "board/TileBuildings.h"
#include "board/Tiles.h"
#include "platform/AssetNames.h"
#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/MathUtil.h"
#include "platform/MeshRenderer.h"
#include "platform/RigidBody.h"
#include "platform/Scene.h"
#include "platform/TypeRegistry.h"

namespace dt {

void TrackScenery::Describe(TypeBuilder<TrackScenery>& type) {
  type.Field("_seed", &TrackScenery::_seed)
      .Field("_skyColor", &TrackScenery::_skyColor)
      .Field("_groundColor", &TrackScenery::_groundColor)
      .Field("_pathColor", &TrackScenery::_pathColor)
      .Field("_nearMeshes", &TrackScenery::_nearMeshes, MeshNames())
      .Field("_nearColors", &TrackScenery::_nearColors)
      .Field("_tallMeshes", &TrackScenery::_tallMeshes, MeshNames())
      .Field("_nearScales", &TrackScenery::_nearScales)
      .Field("_tallColors", &TrackScenery::_tallColors)
      .Field("_tallScales", &TrackScenery::_tallScales)
      .Field("_hillColor", &TrackScenery::_hillColor)
      .Field("_cloudColor", &TrackScenery::_cloudColor)
      .Field("_waterColor", &TrackScenery::_waterColor)
      .Field("_waterSide", &TrackScenery::_waterSide)
      .Field("_density", &TrackScenery::_density)
      .Field("_tileTreeMesh", &TrackScenery::_tileTreeMesh, MeshNames())
      .Field("_tileBranchMesh", &TrackScenery::_tileBranchMesh, MeshNames());
}
namespace {
// Small things keep their edge at least this far from the middle of the track: a tile's width
// off the path, so the track and the figure stay in view.
constexpr float kTrackClearance = 1.85f;
// Tall things stand further out, so they never hide a tile from the camera above the track.
constexpr float kTallClearance = 2.6f;
// Scenery continues this many tile spacings past the goal and before the start.
constexpr int kRowsAfter = 14;
constexpr int kRowsBefore = 4;
// The ground reaches past the fog on every side, yet stays clear of the dice tray, which sits
// 200 units off to the side of the track.
constexpr float kGroundSize = 300;
// A world with water has a beach this wide on that side, then water this wide.
constexpr float kShore = 3.4f;
constexpr float kWaterWidth = 120;
// A small, fixed hash: the same seed and slot always give the same number in [0, 1).
float Hash01(std::uint32_t seed, std::uint32_t row, std::uint32_t slot) {
  std::uint32_t x = seed * 0x9E3779B9u ^ (row + 0x7F4A7C15u) * 0x85EBCA6Bu ^ slot * 0xC2B2AE35u;
  x ^= x >> 16;
  x *= 0x7FEB352Du;
  x ^= x >> 15;
  x *= 0x846CA68Bu;
  x ^= x >> 16;
  return static_cast<float>(x >> 8) / static_cast<float>(1u << 24);
}

float Lerp(float a, float b, float t) {
  return a + (b - a) * t;
}

// How far a mesh reaches over the ground from its origin, turned any way (its footprint's
// farthest corner).
float Reach(const std::string& mesh) {
  const std::optional<GroundRect> rect = MeshFootprint(mesh);
  if (!rect) return 0.3f;
  const glm::vec2 corner = glm::max(-rect->min, rect->max);
  return glm::length(corner);
}

glm::vec3 Flat(glm::vec3 v) {
  v.y = 0;
  const float length = glm::length(v);
  return length > 1e-4f ? v / length : glm::vec3(0, 0, 1);
}
}  // namespace

void TrackScenery::DressTileTrees(const std::vector<TileBase*>& track) const {
  for (const TileBase* tile : track) {
    for (MeshRenderer* r : tile->gameObject().GetComponentsInChildren<MeshRenderer>(true)) {
      if (r->_mesh == "tree") r->_mesh = _tileTreeMesh;
      if (r->_mesh == "branch") r->_mesh = _tileBranchMesh;
    }
  }
}

void TrackScenery::Start() {
  Scene& scene = gameObject().scene();
  for (Camera* camera : scene.FindObjectsOfType<Camera>(true))
    if (camera->_depth == 0) camera->_background = _skyColor;

  Tiles* board = scene.FindObjectOfType<Tiles>(true);
  if (!board || board->Track().empty()) return;
  const std::vector<TileBase*>& track = board->Track();
  footprints_ = LayOutTileBuildings(track);
  DressTileTrees(track);
  tiles_.clear();
  keepOut_.clear();
  for (const TileBase* tile : track) tiles_.push_back(tile->transform().Position());
  const int count = static_cast<int>(tiles_.size());

  // The rows of the world: one per tile, and more straight on beyond both ends.
  std::vector<Row> rows;
  for (int i = -kRowsBefore; i < count + kRowsAfter; ++i) {
    const int at = std::clamp(i, 0, count - 1);
    const glm::vec3 from = tiles_[static_cast<std::size_t>(std::max(at - 1, 0))];
    const glm::vec3 to = tiles_[static_cast<std::size_t>(std::min(at + 1, count - 1))];
    const glm::vec3 forward =
        count > 1 ? Flat(to - from) : Flat(track.front()->transform().Forward());
    Row row{tiles_[static_cast<std::size_t>(at)] + forward * static_cast<float>(i - at), forward,
            glm::vec3(forward.z, 0, -forward.x), false};
    if (i == at) {
      // What a tile puts beside itself keeps the scenery away; far reaches clear the row.
      for (const MeshRenderer* r : track[static_cast<std::size_t>(at)]
                                       ->gameObject()
                                       .GetComponentsInChildren<MeshRenderer>()) {
        const glm::vec3 p = r->transform().Position();
        const float side = std::abs(glm::dot(p - row.centre, row.right));
        if (side > 2.0f) row.clear = true;
        if (side > 0.7f) keepOut_.push_back(glm::vec4(p, 1.5f));
      }
    }
    rows.push_back(row);
  }

  // Ground under the whole world and a path under the track.
  glm::vec3 low = tiles_.front(), high = tiles_.front();
  for (const glm::vec3& p : tiles_) {
    low = glm::min(low, p);
    high = glm::max(high, p);
  }
  const glm::vec3 middle = (low + high) * 0.5f;
  Place("ground", _groundColor, {middle.x, -0.02f, middle.z}, 0,
        glm::vec3(kGroundSize, 1, kGroundSize), false);
  // The path runs on behind the start, under the bottom of the camera's view, so the track does
  // not begin at a hard edge in the open ground.
  for (int i = -kRowsBefore; i < count; ++i) {
    const Row& row = rows[static_cast<std::size_t>(i + kRowsBefore)];
    const float yaw = glm::degrees(std::atan2(row.forward.x, row.forward.z));
    Place("plane", _pathColor, {row.centre.x, -0.012f, row.centre.z}, yaw, {1.7f, 1, 1.25f}, false);
  }

  // Two levels of one theme differ by their tracks: the track's length and end mix into the seed.
  const glm::vec3 end = tiles_.back() - tiles_.front();
  const auto seed = static_cast<std::uint32_t>(_seed) * 2654435761u ^
                    static_cast<std::uint32_t>(count) * 40503u ^
                    static_cast<std::uint32_t>(std::lround(end.x * 16)) * 9176u;
  auto chance = [&](std::uint32_t row, std::uint32_t slot, float p) {
    return Hash01(seed, row, slot) < p * _density;
  };
  auto pick = [&](const std::vector<std::string>& meshes, const std::vector<glm::vec4>& colors,
                  const std::vector<float>& scales, std::uint32_t row, std::uint32_t slot,
                  glm::vec3 at, float scale, float yaw, float clearance, bool shadow) {
    if (meshes.empty()) return;
    const auto k =
        static_cast<std::size_t>(Hash01(seed, row, slot) * static_cast<float>(meshes.size()));
    const std::size_t index = std::min(k, meshes.size() - 1);
    if (index < scales.size()) scale *= scales[index];
    const float radius = Reach(meshes[index]) * scale;
    if (!Free(at, clearance, radius)) return;
    const glm::vec4 color = index < colors.size() ? colors[index] : glm::vec4(1);
    Place(meshes[index], color, at, yaw, glm::vec3(scale), shadow);
    keepOut_.push_back(glm::vec4(at, 0.7f * scale));
  };

  for (std::size_t r = 0; r < rows.size(); ++r) {
    const Row& row = rows[r];
    if (_waterColor.w > 0) {
      // Water from the shore outward on one side: a strip per row follows a turning track.
      const float yaw = glm::degrees(std::atan2(row.forward.x, row.forward.z));
      const float side = _waterSide < 0 ? -1.0f : 1.0f;
      Place("plane", _waterColor,
            row.centre + row.right * (side * (kShore + kWaterWidth / 2)) - glm::vec3(0, 0.01f, 0),
            yaw, {kWaterWidth, 1, 1.04f}, false);
    }
    if (row.clear) continue;
    const auto id = static_cast<std::uint32_t>(r);
    const bool beyond = static_cast<int>(r) >= count + kRowsBefore;
    // Right under the camera behind the start only things further out stand; the rows just
    // behind the start get small things beside the path, too.
    const bool behind = static_cast<int>(r) < kRowsBefore - 2;
    for (int s = 0; s < 2; ++s) {
      const float side = s == 0 ? -1.0f : 1.0f;
      const std::uint32_t base = static_cast<std::uint32_t>(s) * 40;
      // Beyond the shore there is only water.
      const bool shore = _waterColor.w > 0 && (_waterSide < 0) == (side < 0);
      auto spot = [&](std::uint32_t slot, float nearest, float farthest) {
        const float out = Lerp(nearest, farthest, Hash01(seed, id, base + slot));
        const float along = Lerp(-0.45f, 0.45f, Hash01(seed, id, base + slot + 1));
        return row.centre + row.right * (side * out) + row.forward * along;
      };
      auto facing = [&](std::uint32_t slot) {
        // Buildings turn their fronts (-z) to the track, a little toward the camera behind.
        const glm::vec3 front = -row.right * side;
        return glm::degrees(std::atan2(-front.x, -front.z)) + side * 25.0f +
               Lerp(-12, 12, Hash01(seed, id, base + slot));
      };
      auto yaw = [&](std::uint32_t slot) { return 360.0f * Hash01(seed, id, base + slot); };
      auto size = [&](std::uint32_t slot, float a, float b) {
        return Lerp(a, b, Hash01(seed, id, base + slot));
      };
      if (!behind && chance(id, base + 2, beyond ? 0.8f : 0.6f))
        pick(_nearMeshes, _nearColors, _nearScales, id, base + 3, spot(4, 2.0f, 2.8f),
             size(6, 0.75f, 1.15f), yaw(7), kTrackClearance, true);
      if (chance(id, base + 8, 0.8f))
        pick(_tallMeshes, _tallColors, _tallScales, id, base + 9,
             spot(10, 3.2f, shore ? kShore - 0.3f : 4.8f), size(12, 0.9f, 1.25f), facing(13),
             kTallClearance, true);
      if (!shore && chance(id, base + 14, 0.55f))
        pick(_tallMeshes, _tallColors, _tallScales, id, base + 15, spot(16, 5.2f, 9.0f),
             size(18, 1.0f, 1.5f), facing(19), kTallClearance + 1, false);
      if (!behind && !shore && chance(id, base + 20, 0.35f))
        pick(_nearMeshes, _nearColors, _nearScales, id, base + 21, spot(22, 3.0f, 8.0f),
             size(24, 0.9f, 1.3f), yaw(25), kTallClearance, false);
      if (!shore && id % 2 == static_cast<std::uint32_t>(s))
        pick(_tallMeshes, _tallColors, _tallScales, id, base + 26, spot(27, 10.0f, 15.0f),
             size(29, 1.3f, 1.9f), facing(30), kTallClearance + 4, false);
      if (!shore && id % 4 == static_cast<std::uint32_t>(s) * 2)
        Place("hill", _hillColor, spot(31, 17.0f, 24.0f) - glm::vec3(0, 0.1f, 0), yaw(33),
              glm::vec3(size(34, 4.0f, 7.0f), size(35, 2.0f, 4.0f), size(36, 4.0f, 7.0f)), false);
      if (_cloudColor.w > 0 && id % 3 == static_cast<std::uint32_t>(s)) {
        glm::vec3 at = spot(37, 4.0f, 14.0f);
        at.y = size(38, 6.5f, 9.0f);
        Place("cloud", _cloudColor, at, size(39, -20, 20),
              glm::vec3(size(2, 1.6f, 2.6f), size(3, 1.0f, 1.5f), 1.2f), false);
      }
    }
    // Past the goal the world goes on across the track, too, so the goal is not the world's edge.
    if (beyond && static_cast<int>(r) >= count + kRowsBefore + 2)
      pick(_tallMeshes, _tallColors, _tallScales, id, 90,
           row.centre + row.right * Lerp(-2, 2, Hash01(seed, id, 91)),
           Lerp(1.0f, 1.5f, Hash01(seed, id, 92)), 360 * Hash01(seed, id, 93), kTallClearance,
           true);
  }
  // A line of hills on the horizon beyond the goal.
  const Row& last = rows.back();
  for (int k = -3; k <= 3; ++k) {
    if (_waterColor.w > 0 && k != 0 && (k < 0) == (_waterSide < 0)) continue;
    const auto slot = static_cast<std::uint32_t>(k + 100);
    Place("hill", _hillColor,
          last.centre + last.forward * Lerp(6, 12, Hash01(seed, slot, 1)) +
              last.right * (7.0f * static_cast<float>(k)) - glm::vec3(0, 0.2f, 0),
          0, glm::vec3(Lerp(5, 8, Hash01(seed, slot, 2)), Lerp(2.5f, 5, Hash01(seed, slot, 3)), 5),
          false);
  }
}

bool TrackScenery::Free(glm::vec3 position, float clearance, float radius) const {
  // Small things keep their whole size off the track; tall ones stand far out anyway.
  const float fromTile = clearance < kTallClearance ? clearance + radius : clearance;
  for (const glm::vec3& tile : tiles_) {
    const glm::vec3 d = position - tile;
    if (d.x * d.x + d.z * d.z < fromTile * fromTile) return false;
  }
  for (const glm::vec4& k : keepOut_) {
    const glm::vec3 d = position - glm::vec3(k);
    if (d.x * d.x + d.z * d.z < k.w * k.w) return false;
  }
  // Nothing stands on a railway, a sign or a building of the tiles.
  const Footprint disc = DiscFootprint({position.x, position.z}, radius);
  return std::none_of(footprints_.begin(), footprints_.end(),
                      [&](const Footprint& f) { return Overlap(disc, f); });
}

void TrackScenery::Place(const std::string& mesh, glm::vec4 color, glm::vec3 position,
                         float yawDegrees, glm::vec3 scale, bool shadow) {
  GameObject& object = gameObject().scene().CreateObject(mesh, &transform());
  Transform& t = object.transform();
  t.SetPosition(position);
  t.SetRotation(math::Euler({0, yawDegrees, 0}));
  t.SetLocalScale(scale);
  MeshRenderer& renderer = object.AddComponent<MeshRenderer>();
  renderer._mesh = mesh;
  renderer._color = color;
  renderer._shadow = shadow;
  ++placed_;
}

}  // namespace dt
