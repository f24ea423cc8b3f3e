#include "board/TileBuildings.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "board/TileBase.h"
#include "platform/GameObject.h"
#include "platform/MeshRenderer.h"
#include "platform/RigidBody.h"
#include "platform/Transform.h"

namespace dt {

namespace {
constexpr std::array<std::string_view, 6> kBuildingMeshes = {"bank",       "gym",     "boutique",
                                                             "barbershop", "station", "wheel"};

// Two buildings of one kind this many tiles apart or nearer are in one view of the track: the
// later one stands across the track from the earlier and takes a colour of its own (over the
// white its mesh is drawn with), the first of these that none of its kind in view has.
constexpr int kVisibleStretch = 8;
constexpr glm::vec4 kRepeatTints[] = {{0.66f, 0.8f, 1.0f, 1}, {1.0f, 0.76f, 0.56f, 1}};
// Buildings keep this much ground between themselves and everything else.
constexpr float kGap = 0.08f;
// How far a building may slide along its tile's side to find a clear place.
constexpr float kSlides[] = {0, -0.3f, 0.3f, -0.6f, 0.6f, -0.9f, 0.9f};

bool IsBuilding(std::string_view mesh) {
  return std::find(kBuildingMeshes.begin(), kBuildingMeshes.end(), mesh) != kBuildingMeshes.end();
}

// The building a tile puts beside itself: a child that is nothing but a building's mesh.
MeshRenderer* BuildingOf(const TileBase& tile) {
  for (Transform* child : tile.transform().Children()) {
    GameObject& object = child->gameObject();
    MeshRenderer* r = object.GetComponent<MeshRenderer>();
    if (object.Components().size() == 1 && r && IsBuilding(r->_mesh)) return r;
  }
  return nullptr;
}

struct Placed {
  std::string mesh;
  int tile;
  float side;  // the sign of its x on its tile
  glm::vec4 color;
};

bool Clear(const Footprint& f, const std::vector<Footprint>& taken) {
  return std::none_of(taken.begin(), taken.end(),
                      [&](const Footprint& t) { return Overlap(f, t, kGap); });
}

// The mirror image of a turn about the tile's forward-up plane.
glm::quat Mirrored(glm::quat turn) {
  return {turn.w, turn.x, -turn.y, -turn.z};
}
}  // namespace

std::vector<Footprint> LayOutTileBuildings(const std::vector<TileBase*>& track) {
  std::vector<Footprint> taken;
  // The slabs, and what the tiles lay on the ground other than their buildings.
  for (const TileBase* tile : track) {
    for (const MeshRenderer* r : tile->gameObject().GetComponentsInChildren<MeshRenderer>(true)) {
      if (IsBuilding(r->_mesh) && &r->gameObject() != &tile->gameObject()) continue;
      if (const std::optional<GroundRect> rect = MeshFootprint(r->_mesh))
        taken.push_back(PlaceFootprint(*rect, r->transform()));
    }
  }
  std::vector<Placed> placed;
  // The kind of building shown for the run of tiles up to the one before, if any.
  std::string run;
  for (std::size_t i = 0; i < track.size(); ++i) {
    const TileBase& tile = *track[i];
    MeshRenderer* building = BuildingOf(tile);
    if (!building) {
      run.clear();
      continue;
    }
    // A run of tiles of one kind shares the first one's building.
    if (building->_mesh == run) {
      building->gameObject().SetActive(false);
      continue;
    }
    run.clear();
    Transform& t = building->transform();
    const int index = static_cast<int>(i);
    const GroundRect rect = *MeshFootprint(building->_mesh);
    const glm::vec3 home = t.LocalPosition();
    const glm::quat turn = t.LocalRotation();
    const float side = home.x < 0 ? -1.0f : 1.0f;
    // Across the track from the building of the tile before; a building of a kind already in
    // view stands across from each of its kind there, in a colour none of them has.
    bool across = false;
    float kindSide = 0;  // the side its kind in view leaves it, or 0 for either
    bool kindOnBothSides = false;
    std::vector<glm::vec4> kindColors;
    for (const Placed& p : placed) {
      if (index - p.tile <= 1) across = p.side == side;
      if (p.mesh != building->_mesh || index - p.tile > kVisibleStretch) continue;
      kindColors.push_back(p.color);
      if (kindSide == 0) kindSide = -p.side;
      if (kindSide == p.side) kindOnBothSides = true;
    }
    if (kindSide != 0) across = kindSide != side;
    // The wheel is all bright segments: a colour over it hardly shows, so a second one in view
    // would still read as the same wheel.
    const bool takesColor = building->_mesh != "wheel";
    std::optional<glm::vec4> color = building->_color;
    if (!kindColors.empty() && !takesColor) color.reset();
    auto used = [&](glm::vec4 c) {
      return std::find(kindColors.begin(), kindColors.end(), c) != kindColors.end();
    };
    if (color && used(*color)) {
      color.reset();
      for (const glm::vec4& tint : kRepeatTints)
        if (!used(tint)) {
          color = tint;
          break;
        }
    }
    // A tile with physics of its own (the branch that falls from a hazard's tree) keeps its
    // building where the physics expects it.
    const bool movable = tile.gameObject().GetComponentInChildren<RigidBody>(true) == nullptr;
    std::optional<Footprint> ground;
    float placedSide = side;
    const bool placeable = !kindOnBothSides && color.has_value();
    for (std::size_t k = 0; movable && placeable && !ground && k < std::size(kSlides); ++k) {
      for (int flip = 0; flip < 2 && !ground; ++flip) {
        const bool mirror = (flip == 0) == across;
        const float at = mirror ? -side : side;
        if (kindSide != 0 && at != kindSide) continue;
        t.SetLocalPosition({mirror ? -home.x : home.x, home.y, home.z + kSlides[k]});
        t.SetLocalRotation(mirror ? Mirrored(turn) : turn);
        const Footprint f = PlaceFootprint(rect, t);
        if (Clear(f, taken)) {
          ground = f;
          placedSide = at;
        }
      }
    }
    if (!ground) {
      t.SetLocalPosition(home);
      t.SetLocalRotation(turn);
      if (movable) {
        building->gameObject().SetActive(false);
        continue;
      }
      ground = PlaceFootprint(rect, t);
    }
    if (color) building->_color = *color;
    run = building->_mesh;
    taken.push_back(*ground);
    placed.push_back({building->_mesh, index, placedSide, building->_color});
  }
  return taken;
}

}  // namespace dt
