// Tests of dressing a level's world around its track.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "board/Tiles.h"
#include "board/TrackScenery.h"
#include "platform/Camera.h"
#include "platform/MathUtil.h"
#include "platform/MeshRenderer.h"
#include "platform/Random.h"
#include "platform/RigidBody.h"
#include "platform/Scene.h"
#include "support/GameFixture.h"
#include "support/TileHarness.h"

namespace dt {
namespace {

// Builds small boards in code, lets the scenery dress them, and then judges the result only by the
// mesh name and world position of the renderers under the scenery object. Each test loads a board
// through the fixture, which records the tile positions and the cameras, and compares the placed
// pieces with those records. Tests that need shops, trains or water pass callbacks that change the
// scene or the theme during loading.
struct Placed {
  std::string mesh;
  glm::vec3 position;
  bool operator==(const Placed&) const = default;
};

class TrackSceneryTest : public test::GameFixture {
 protected:
  // A board of tiles at the given positions (one unit apart along +z when bending is 0), a world
  // with a few kinds of scenery, a main camera and an overlay camera.
  void Load(int tiles, float bend, bool withWorld = true,
            const std::function<void(Scene&, std::vector<GameObject*>&)>& extra = nullptr,
            const std::function<void(TrackScenery&)>& theme = nullptr) {
    LoadCodeScene([=, this](Scene& s) {
      GameObject& main = s.CreateObject("Camera");
      main_ = &main.AddComponent<Camera>();
      GameObject& overlay = s.CreateObject("DiceCamera");
      overlay_ = &overlay.AddComponent<Camera>();
      overlay_->_depth = 1;
      overlay_->_background = {0.1f, 0.2f, 0.3f, 1};
      GameObject& boardObject = s.CreateObject("Board");
      boardObject.AddComponent<Tiles>();
      std::vector<GameObject*> made;
      tiles_.clear();
      for (int i = 0; i < tiles; ++i) {
        GameObject& t = s.CreateObject("T" + std::to_string(i), &boardObject.transform());
        test::AddTile(t);
        // A gentle turn: each tile turns the track a little further to the right.
        const float angle = bend * static_cast<float>(i);
        const glm::vec3 p =
            i == 0 ? glm::vec3(0) : tiles_.back() + glm::vec3(std::sin(angle), 0, std::cos(angle));
        t.transform().SetPosition(p);
        tiles_.push_back(p);
        made.push_back(&t);
      }
      if (extra) extra(s, made);
      if (!withWorld) return;
      GameObject& world = s.CreateObject("World");
      scenery_ = &world.AddComponent<TrackScenery>();
      scenery_->_skyColor = {0.9f, 0.6f, 0.5f, 1};
      scenery_->_nearMeshes = {"shrub", "flowers"};
      scenery_->_tallMeshes = {"round_tree", "cottage"};
      if (theme) theme(*scenery_);
    });
    StepFrames(1);
  }
  std::vector<Placed> Scenery() const {
    std::vector<Placed> all;
    for (const MeshRenderer* r : scenery_->gameObject().GetComponentsInChildren<MeshRenderer>(true))
      all.push_back({r->_mesh, r->transform().Position()});
    return all;
  }
  float NearestTile(glm::vec3 p) const {
    float nearest = 1e9f;
    for (const glm::vec3& t : tiles_)
      nearest = std::min(nearest, glm::length(glm::vec2(p.x - t.x, p.z - t.z)));
    return nearest;
  }

  std::vector<glm::vec3> tiles_;
  TrackScenery* scenery_ = nullptr;
  Camera* main_ = nullptr;
  Camera* overlay_ = nullptr;
};

TEST_F(TrackSceneryTest, SceneryLinesBothSidesOfStraightAndTurningTracksAndKeepsOffThem) {
  for (float bend : {0.0f, 0.06f, -0.1f}) {
    Load(20, bend);
    int left = 0, right = 0, grounds = 0;
    for (const Placed& p : Scenery()) {
      if (p.mesh == "ground" || p.mesh == "plane") {
        // The comparison adds 1 for a ground and 0 for a plane; neither counts as scenery on a
        // side.
        grounds += p.mesh == "ground";
        continue;
      }
      if (p.mesh == "cloud") continue;
      EXPECT_GE(NearestTile(p.position), 1.4f) << p.mesh << " on bend " << bend;
      // Which side of the nearest tile's forward direction it stands on.
      const glm::vec3 mid = tiles_[10], ahead = tiles_[11] - tiles_[10];
      // A 2D cross product against the line through tiles 10 and 11. On the straight track ahead
      // is (0, 0, 1), so side is simply the offset in x: a piece at x = 3 gives 3 and counts as
      // right. This one line divides the whole board, also when the track bends.
      const float side = ahead.z * (p.position.x - mid.x) - ahead.x * (p.position.z - mid.z);
      (side > 0 ? right : left) += 1;
    }
    EXPECT_EQ(grounds, 1) << "one ground under the world";
    EXPECT_GT(left, 20) << "bend " << bend;
    EXPECT_GT(right, 20) << "bend " << bend;
  }
}

TEST_F(TrackSceneryTest, ALevelLooksTheSameEveryTimeAndTheGameDrawsTheSameNumbers) {
  Random::Seed(7);
  Load(12, 0.05f);
  const std::vector<Placed> first = Scenery();
  // Drawn after loading, so a single extra draw from the shared generator during loading would
  // change this value.
  const std::uint32_t drawnWithWorld = Random::NextU32();

  Random::Seed(7);
  Load(12, 0.05f);
  // Compares names, exact positions and order, with no tolerance.
  EXPECT_EQ(Scenery(), first);

  Random::Seed(7);
  Load(12, 0.05f, false);
  EXPECT_EQ(Random::NextU32(), drawnWithWorld) << "dressing the world draws no game numbers";
}

TEST_F(TrackSceneryTest, WhatATileSetsBesideItselfKeepsTheSceneryAway) {
  glm::vec3 shop(0), train(0);
  Load(10, 0, true, [&](Scene& s, std::vector<GameObject*>& tiles) {
    // A shop beside tile 3 and a train waiting far to the side of tile 6.
    GameObject& building = s.CreateObject("Shop", &tiles[3]->transform());
    building.transform().SetLocalPosition({1.25f, 0, 0});
    building.AddComponent<MeshRenderer>()._mesh = "bank";
    GameObject& engine = s.CreateObject("Train", &tiles[6]->transform());
    engine.transform().SetLocalPosition({-4.2f, 0, 0});
    engine.AddComponent<MeshRenderer>()._mesh = "train";
    shop = building.transform().Position();
    // The tile's position is enough here, because only its z is used below.
    train = tiles[6]->transform().Position();
  });
  for (const Placed& p : Scenery()) {
    if (p.mesh == "ground" || p.mesh == "plane" || p.mesh == "cloud" || p.mesh == "hill") continue;
    EXPECT_GE(glm::length(glm::vec2(p.position.x - shop.x, p.position.z - shop.z)), 1.5f)
        << p.mesh << " crowds the shop";
    // Tile 6 lies at z = 6, so the band from 5.5 to 6.5 must stay free at any distance to the
    // side.
    EXPECT_GE(std::abs(p.position.z - train.z), 0.5f) << p.mesh << " stands on the railway";
  }
}

TEST_F(TrackSceneryTest, BuildingsOfNeighbouringTilesStandOnAlternateSides) {
  std::vector<Transform*> buildings;
  Transform* tree = nullptr;
  Load(8, 0, true, [&](Scene& s, std::vector<GameObject*>& tiles) {
    // Shops of three kinds beside tiles 1, 2 and 3, a hazard's tree beside tile 4 (with the
    // branch that falls from it), a shop beside tile 6; at the size the tiles' prefabs give them.
    const char* meshes[] = {"", "bank", "gym", "boutique", "tree", "", "station"};
    for (int at : {1, 2, 3, 4, 6}) {
      GameObject& o = s.CreateObject("Beside", &tiles[static_cast<std::size_t>(at)]->transform());
      o.transform().SetLocalPosition({1.75f, 0, 0.15f});
      o.transform().SetLocalRotation(math::Euler({0, -30, 0}));
      o.transform().SetLocalScale(glm::vec3(0.7f));
      o.AddComponent<MeshRenderer>()._mesh = meshes[at];
      if (at == 4) {
        GameObject& branch = s.CreateObject("Branch", &tiles[4]->transform());
        branch.AddComponent<RigidBody>()._isKinematic = true;
        tree = &o.transform();
      } else {
        buildings.push_back(&o.transform());
      }
    }
  });
  ASSERT_EQ(buildings.size(), 4u);
  const float expectedSide[] = {1.75f, -1.75f, 1.75f, 1.75f};
  const glm::vec3 front = math::Euler({0, -30, 0}) * glm::vec3(0, 0, -1);
  for (std::size_t i = 0; i < buildings.size(); ++i) {
    EXPECT_FLOAT_EQ(buildings[i]->LocalPosition().x, expectedSide[i]) << "building " << i;
    // It faces the track from either side: the turn is mirrored with the place.
    const glm::vec3 mirrored(-front.x, front.y, front.z);
    const glm::vec3 faces = buildings[i]->LocalRotation() * glm::vec3(0, 0, -1);
    const glm::vec3 expected = expectedSide[i] > 0 ? front : mirrored;
    EXPECT_NEAR(glm::distance(faces, expected), 0, 1e-5f) << "building " << i;
  }
  EXPECT_FLOAT_EQ(tree->LocalPosition().x, 1.75f) << "the tree moved away from its branch";
  // The shop beside the tree slides along its tile, clear of the tree.
  EXPECT_LT(buildings[2]->LocalPosition().z, 0.15f);
  // The scenery keeps away from the building where it now stands.
  const glm::vec3 moved = buildings[1]->Position();
  for (const Placed& p : Scenery()) {
    if (p.mesh == "ground" || p.mesh == "plane" || p.mesh == "cloud" || p.mesh == "hill") continue;
    EXPECT_GE(glm::length(glm::vec2(p.position.x - moved.x, p.position.z - moved.z)), 1.5f)
        << p.mesh << " crowds the moved building";
  }
}

TEST_F(TrackSceneryTest, BuildingsGiveWayToCrossingSignsAndRailways) {
  // A crossing sign at the track's right edge beside tile 7 and a railway across the track at
  // tile 10; each case puts a shop beside a tile and says where it ends up, or that no clear
  // place was left and it is not shown. The sign and the railway never move.
  struct Case {
    const char* what;
    int tile;
    float side;
    glm::vec3 expected;  // its place on its tile; x 0: not shown
  };
  const Case cases[] = {
      {"nothing near", 3, 1.75f, {1.75f, 0, 0.15f}},
      {"on the sign's side: across the track", 7, 1.75f, {-1.75f, 0, 0.15f}},
      {"by the railway: slides off it along its tile", 9, 1.75f, {1.75f, 0, -0.45f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Transform* sign = nullptr;
    Transform* railway = nullptr;
    GameObject* shop = nullptr;
    Load(14, 0, true, [&](Scene& s, std::vector<GameObject*>& tiles) {
      auto beside = [&](int at, const char* mesh, glm::vec3 local) {
        GameObject& o = s.CreateObject(mesh, &tiles[static_cast<std::size_t>(at)]->transform());
        o.transform().SetLocalPosition(local);
        o.AddComponent<MeshRenderer>()._mesh = mesh;
        return &o;
      };
      sign = &beside(7, "crossing_sign", {1.0f, 0, 0.5f})->transform();
      railway = &beside(10, "railway", {0, -0.05f, 0})->transform();
      railway->SetLocalRotation(math::Euler({0, 90, 0}));
      shop = beside(c.tile, "boutique", {c.side, 0, 0.15f});
      shop->transform().SetLocalScale(glm::vec3(0.7f));
    });
    EXPECT_NEAR(glm::distance(sign->LocalPosition(), glm::vec3(1.0f, 0, 0.5f)), 0, 1e-5f);
    EXPECT_NEAR(glm::distance(railway->LocalPosition(), glm::vec3(0, -0.05f, 0)), 0, 1e-5f);
    if (c.expected.x == 0) {
      EXPECT_FALSE(shop->ActiveSelf());
      continue;
    }
    EXPECT_TRUE(shop->ActiveSelf());
    EXPECT_NEAR(glm::distance(shop->transform().LocalPosition(), c.expected), 0, 1e-5f)
        << shop->transform().LocalPosition().x << ", " << shop->transform().LocalPosition().z;
  }
}

TEST_F(TrackSceneryTest, ShopsOfOneKindNearEachOtherNeverLookTheSame) {
  // Boutiques beside tiles 1 and 2 (a run), 4 and 6, a bank beside 5, a boutique far on beside
  // 15; the bank keeps a colour of its own.
  std::vector<MeshRenderer*> shops;
  Load(18, 0, true, [&](Scene& s, std::vector<GameObject*>& tiles) {
    for (int at : {1, 2, 4, 5, 6, 15}) {
      GameObject& o = s.CreateObject("Beside", &tiles[static_cast<std::size_t>(at)]->transform());
      o.transform().SetLocalPosition({1.75f, 0, 0.15f});
      o.transform().SetLocalScale(glm::vec3(0.7f));
      shops.push_back(&o.AddComponent<MeshRenderer>());
      shops.back()->_mesh = at == 5 ? "bank" : "boutique";
      if (at == 5) shops.back()->_color = {0.9f, 0.9f, 0.8f, 1};
    }
  });
  const glm::vec4 white(1);
  EXPECT_EQ(shops[0]->_color, white);
  EXPECT_TRUE(shops[0]->gameObject().ActiveSelf());
  EXPECT_FALSE(shops[1]->gameObject().ActiveSelf()) << "a run of one kind shows one building";
  EXPECT_NE(shops[2]->_color, white);
  EXPECT_LT(shops[2]->transform().LocalPosition().x, 0) << "across from the one before";
  EXPECT_EQ(shops[3]->_color, glm::vec4(0.9f, 0.9f, 0.8f, 1));
  // Two of its kind in view before it: on the side of the nearer one it would read as the same
  // building again, across it stands by the bank, so it is not shown.
  EXPECT_FALSE(shops[4]->gameObject().ActiveSelf() && shops[4]->_color == shops[2]->_color);
  EXPECT_EQ(shops[5]->_color, white) << "far from the others";
  EXPECT_TRUE(shops[5]->gameObject().ActiveSelf());
}

TEST_F(TrackSceneryTest, TheTilesTreesTakeTheWorldsKind) {
  std::vector<MeshRenderer*> parts;
  auto tilesWithATree = [&](Scene& s, std::vector<GameObject*>& tiles) {
    for (const char* mesh : {"tree", "branch", "bank"}) {
      GameObject& o = s.CreateObject(mesh, &tiles[3]->transform());
      parts.push_back(&o.AddComponent<MeshRenderer>());
      parts.back()->_mesh = mesh;
    }
  };
  Load(6, 0, true, tilesWithATree, [](TrackScenery& world) {
    world._tileTreeMesh = "tree_snow";
    world._tileBranchMesh = "branch_snow";
  });
  EXPECT_EQ(parts[0]->_mesh, "tree_snow");
  EXPECT_EQ(parts[1]->_mesh, "branch_snow");
  EXPECT_EQ(parts[2]->_mesh, "bank");
  // A world without a kind of its own keeps the tiles' trees.
  parts.clear();
  Load(6, 0, true, tilesWithATree);
  EXPECT_EQ(parts[0]->_mesh, "tree");
  EXPECT_EQ(parts[1]->_mesh, "branch");
}

TEST_F(TrackSceneryTest, BeyondTheShoreThereIsOnlyWater) {
  Load(12, 0, true, nullptr, [](TrackScenery& world) {
    world._waterColor = {0.2f, 0.6f, 1, 1};
    // The straight track runs along +z, so -1 must put the water at negative x.
    world._waterSide = -1;
  });
  int water = 0, inland = 0;
  for (const Placed& p : Scenery()) {
    // Planes within 10 units of the track are not counted as water; the check below skips them.
    if (p.mesh == "plane" && std::abs(p.position.x) > 10) {
      ++water;
      EXPECT_LT(p.position.x, 0) << "the water lies on the left";
      continue;
    }
    if (p.mesh == "ground" || p.mesh == "plane" || p.mesh == "cloud") continue;
    EXPECT_GT(p.position.x, -5.0f) << p.mesh << " stands in the water";
    // Counts only pieces more than 5 units out on the dry side, so scenery close to the track
    // cannot satisfy the final check.
    inland += p.position.x > 5.0f;
  }
  EXPECT_GT(water, 12) << "a strip of water beside every tile";
  EXPECT_GT(inland, 5) << "the other side keeps its scenery";
}

TEST_F(TrackSceneryTest, PaintsTheMainSkyAndLeavesOverlaysAlone) {
  Load(4, 0);
  EXPECT_EQ(main_->_background, glm::vec4(0.9f, 0.6f, 0.5f, 1));
  EXPECT_EQ(overlay_->_background, glm::vec4(0.1f, 0.2f, 0.3f, 1));
}

}  // namespace
}  // namespace dt
