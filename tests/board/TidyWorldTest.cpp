// Every shipped level's world as it is dressed at load, read from the ground up: no building of
// a tile and no piece of scenery stands on a tile, a railway, a crossing sign or a building; a
// run of tiles of one kind shows one building, and two of a kind in one view of the track stand
// on opposite sides in colours of their own; a railway passes under the slabs, never through
// their tops; and a crossing sign stands wide of the line from the hazard's close camera to the
// figure.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "board/Character.h"
#include "board/SceneryFootprint.h"
#include "board/TileBase.h"
#include "board/Tiles.h"
#include "board/TrackScenery.h"
#include "platform/GameObject.h"
#include "platform/MeshRenderer.h"
#include "platform/Scene.h"
#include "support/GameFixture.h"

namespace dt {
namespace {

bool IsBuilding(std::string_view mesh) {
  for (std::string_view b : {"bank", "gym", "boutique", "barbershop", "station", "wheel"})
    if (mesh == b) return true;
  return false;
}

struct Thing {
  std::string mesh;
  int tile;  // the tile it belongs to, or -1 for the world's scenery
  Footprint ground;
  const MeshRenderer* renderer;
};

class TidyWorldTest : public test::GameFixture {
 protected:
  static int LevelCount() {
    std::ifstream in(std::string(DICETRAIL_SOURCE_DIR) + "/levels/build.json");
    const nlohmann::json build = nlohmann::json::parse(in);
    return static_cast<int>(build["scenes"].size());
  }

  // What stands on the ground in the loaded level, shown.
  std::vector<Thing> Things() {
    std::vector<Thing> all;
    const Tiles& board = *scene().FindObjectOfType<Tiles>();
    for (std::size_t i = 0; i < board.Track().size(); ++i)
      for (const MeshRenderer* r :
           board.Track()[i]->gameObject().GetComponentsInChildren<MeshRenderer>())
        if (const auto rect = MeshFootprint(r->_mesh))
          all.push_back({r->_mesh, static_cast<int>(i), PlaceFootprint(*rect, r->transform()), r});
    const TrackScenery& world = *scene().FindObjectOfType<TrackScenery>();
    for (const MeshRenderer* r : world.gameObject().GetComponentsInChildren<MeshRenderer>())
      if (const auto rect = MeshFootprint(r->_mesh))
        all.push_back({r->_mesh, -1, PlaceFootprint(*rect, r->transform()), r});
    return all;
  }
};

TEST_F(TidyWorldTest, NothingStandsOnATileARailwayASignOrABuilding) {
  const int levels = LevelCount();
  ASSERT_GT(levels, 1);
  for (int level = 1; level < levels; ++level) {
    LoadLevels("levels", level);
    StepFrames(1);
    if (!scene().FindObjectOfType<TrackScenery>()) continue;
    SCOPED_TRACE(scene().Name());
    const std::vector<Thing> things = Things();
    for (const Thing& a : things) {
      // The tiles' buildings and the world's scenery are what is placed around the track.
      const bool placed = a.tile < 0 || IsBuilding(a.mesh);
      if (!placed || a.mesh == "tile") continue;
      for (const Thing& b : things) {
        if (&a == &b) continue;
        const bool obstacle = b.mesh == "tile" || b.mesh == "railway" || b.mesh == "rails" ||
                              b.mesh == "crossing_sign" || IsBuilding(b.mesh);
        if (!obstacle) continue;
        EXPECT_FALSE(Overlap(a.ground, b.ground))
            << a.mesh << " (tile " << a.tile << ") on " << b.mesh << " (tile " << b.tile << ")";
      }
    }
  }
}

TEST_F(TidyWorldTest, BuildingsOfAKindNeverRepeatInOneViewOfTheTrack) {
  const int levels = LevelCount();
  for (int level = 1; level < levels; ++level) {
    LoadLevels("levels", level);
    StepFrames(1);
    if (!scene().FindObjectOfType<TrackScenery>()) continue;
    SCOPED_TRACE(scene().Name());
    std::vector<Thing> buildings;
    for (const Thing& t : Things())
      if (t.tile >= 0 && IsBuilding(t.mesh)) buildings.push_back(t);
    for (std::size_t i = 0; i < buildings.size(); ++i) {
      for (std::size_t k = i + 1; k < buildings.size(); ++k) {
        const Thing& a = buildings[i];
        const Thing& b = buildings[k];
        if (a.mesh != b.mesh || std::abs(a.tile - b.tile) > 8) continue;
        // A colour hardly shows over the wheel's bright segments: one in view at most.
        EXPECT_NE(a.mesh, "wheel") << "wheels beside tiles " << a.tile << ", " << b.tile;
        EXPECT_GE(std::abs(a.tile - b.tile), 2)
            << a.mesh << " beside tiles " << a.tile << ", " << b.tile;
        EXPECT_NE(a.renderer->_color, b.renderer->_color)
            << a.mesh << " beside tiles " << a.tile << ", " << b.tile << " look the same";
        const float sideA = a.renderer->transform().LocalPosition().x;
        const float sideB = b.renderer->transform().LocalPosition().x;
        EXPECT_LT(sideA * sideB, 0)
            << a.mesh << " beside tiles " << a.tile << ", " << b.tile << " stand on one side";
      }
    }
  }
}

TEST_F(TidyWorldTest, RailwaysPassUnderTheSlabsAndSignsStandWideOfTheHazardView) {
  int crossings = 0;
  const int levels = LevelCount();
  for (int level = 1; level < levels; ++level) {
    LoadLevels("levels", level);
    StepFrames(1);
    const Tiles* board = scene().FindObjectOfType<Tiles>();
    const Character* character = scene().FindObjectOfType<Character>();
    if (!board || !character) continue;
    SCOPED_TRACE(scene().Name());
    // The close camera's place beside the figure, in the figure's own frame.
    const glm::vec3 closeView =
        glm::inverse(character->transform().Rotation()) *
        (character->CameraPosition().Position() - character->transform().Position());
    const std::vector<Thing> things = Things();
    for (const Thing& rail : things) {
      if (rail.mesh != "railway") continue;
      for (const Thing& slab : things) {
        if (slab.mesh != "tile" || !Overlap(rail.ground, slab.ground)) continue;
        // The railway's rails stand 0.14 over its origin; a slab's body is 0.1 over its own.
        EXPECT_LE(rail.renderer->transform().Position().y + 0.14f,
                  slab.renderer->transform().Position().y + 0.1f)
            << "the railway of tile " << rail.tile << " shows through tile " << slab.tile;
      }
    }
    for (const Thing& sign : things) {
      if (sign.mesh != "crossing_sign") continue;
      ++crossings;
      const Transform& tile = board->Track()[static_cast<std::size_t>(sign.tile)]->transform();
      const glm::vec3 camera = tile.Position() + tile.Rotation() * closeView;
      const glm::vec2 from(tile.Position().x, tile.Position().z), to(camera.x, camera.z);
      // The nearest the sign comes to the ground line from the figure to the camera.
      const glm::vec2 line = to - from;
      const float along =
          std::clamp(glm::dot(sign.ground.centre - from, line) / glm::dot(line, line), 0.0f, 1.0f);
      const float aside = glm::length(sign.ground.centre - (from + line * along));
      EXPECT_GT(aside, 1.0f) << "the sign of tile " << sign.tile << " stands in the close view";
    }
  }
  EXPECT_GT(crossings, 0);
}

}  // namespace
}  // namespace dt
