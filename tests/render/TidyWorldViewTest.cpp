// The world's dressing against the meshes the renderer builds: every footprint the dressing
// keeps apart encloses its mesh, and in every shipped level's start view no pickup on the tiles
// ahead covers the figure.

#ifdef DICETRAIL_HAS_WINDOW

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "board/Character.h"
#include "board/SceneryFootprint.h"
#include "board/TileBase.h"
#include "board/Tiles.h"
#include "platform/AssetNames.h"
#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/MeshRenderer.h"
#include "platform/Scene.h"
#include "render/MeshLibrary.h"
#include "support/GameFixture.h"

namespace dt {
namespace {

// Compares the dressing's data with real mesh bounds, first on the ground plane and then on the
// screen. The footprint test walks the mesh names and holds each declared rectangle against the
// mesh's x and z extent. The view test loads the levels in turn, puts the main camera at the
// figure's far camera pose and projects mesh bounds into screen boxes, which must not overlap.
// Both look meshes up in this one library, built on first use, and both count what they checked,
// so that they cannot pass on nothing.
const MeshLibrary& Library() {
  static const MeshLibrary library;
  return library;
}

TEST(SceneryFootprintTest, EveryFootprintEnclosesItsMeshAndLittleMore) {
  int checked = 0;
  for (std::string_view name : MeshNames().names) {
    // Not every mesh has a footprint; those without one are skipped, and the count at the end
    // ensures that enough remain.
    const auto rect = MeshFootprint(name);
    if (!rect) continue;
    ++checked;
    const int id = Library().Find(name);
    ASSERT_GE(id, 0) << name;
    const MeshLibrary::Mesh& mesh = Library().Get(id);
    const glm::vec2 low(mesh.boundsMin.x, mesh.boundsMin.z),
        high(mesh.boundsMax.x, mesh.boundsMax.z);
    // For a mesh reaching to x = 0.5, the footprint's edge may lie between 0.499 and 0.55: this
    // check sets the inner limit, the next one the outer.
    EXPECT_TRUE(glm::all(glm::lessThanEqual(rect->min, low + 1e-3f)) &&
                glm::all(glm::greaterThanEqual(rect->max, high - 1e-3f)))
        << name << " reaches past its footprint";
    EXPECT_TRUE(glm::all(glm::greaterThanEqual(rect->min, low - 0.05f)) &&
                glm::all(glm::lessThanEqual(rect->max, high + 0.05f)))
        << name << "'s footprint is much larger than the mesh";
  }
  EXPECT_GT(checked, 10);
}

struct ScreenBox {
  // Starts inside out, so that the first point added sets both corners. A box that got no points
  // overlaps nothing.
  glm::vec2 min{1e30f}, max{-1e30f};
  bool Overlaps(const ScreenBox& o) const {
    return min.x < o.max.x && o.min.x < max.x && min.y < o.max.y && o.min.y < max.y;
  }
};

// Where a drawn mesh lands on the main camera's view, in reference pixels.
void Extend(ScreenBox& box, const MeshRenderer& r) {
  const int id = Library().Find(r._mesh);
  if (id < 0) return;
  const MeshLibrary::Mesh& mesh = Library().Get(id);
  const glm::mat4 world = r.transform().LocalToWorld();
  // The three bits of the counter pick min or max per axis: corner 5 is binary 101, so max x, min
  // y and max z. All eight are needed, because after rotation and projection any of them can be
  // the outermost.
  for (int corner = 0; corner < 8; ++corner) {
    const glm::vec3 local((corner & 1) ? mesh.boundsMax.x : mesh.boundsMin.x,
                          (corner & 2) ? mesh.boundsMax.y : mesh.boundsMin.y,
                          (corner & 4) ? mesh.boundsMax.z : mesh.boundsMin.z);
    const glm::vec3 p = Camera::Main()->WorldToScreenPoint(glm::vec3(world * glm::vec4(local, 1)));
    box.min = glm::min(box.min, glm::vec2(p));
    box.max = glm::max(box.max, glm::vec2(p));
  }
}

class TidyWorldViewTest : public test::GameFixture {};

TEST_F(TidyWorldViewTest, NoPickupOnTheTilesAheadCoversTheFigureInTheStartView) {
  std::ifstream in(std::string(DICETRAIL_SOURCE_DIR) + "/levels/build.json");
  const int levels = static_cast<int>(nlohmann::json::parse(in)["scenes"].size());
  int pickups = 0;
  // Starts at 1, so the first entry of the scene list is not loaded.
  for (int level = 1; level < levels; ++level) {
    LoadLevels("levels", level);
    StepFrames(1);
    const Tiles* board = scene().FindObjectOfType<Tiles>();
    const Character* character = scene().FindObjectOfType<Character>();
    if (!board || !character || !Camera::Main()) continue;
    SCOPED_TRACE(scene().Name());
    // The view behind the figure as the level starts.
    Transform& camera = Camera::Main()->transform();
    camera.SetPosition(character->FarCameraPosition().Position());
    camera.SetRotation(character->FarCameraPosition().Rotation());
    ScreenBox figure;
    for (const MeshRenderer* r : character->gameObject().GetComponentsInChildren<MeshRenderer>())
      Extend(figure, *r);
    // The figure's box is looser than its outline: its inner part counts.
    const glm::vec2 inset = (figure.max - figure.min) * 0.1f;
    // The inset was computed before either corner moves, so both sides lose the same amount: a box
    // 100 wide keeps its middle 80.
    figure.min += inset;
    figure.max -= inset;
    // Looks at the first three tiles, or fewer on a shorter track.
    for (std::size_t i = 0; i < std::min<std::size_t>(board->Track().size(), 3); ++i) {
      for (const MeshRenderer* r :
           board->Track()[i]->gameObject().GetComponentsInChildren<MeshRenderer>()) {
        if (r->_mesh != "gift" && r->_mesh != "coin" && r->_mesh != "dumbbell" &&
            r->_mesh != "ticket")
          continue;
        ++pickups;
        ScreenBox box;
        Extend(box, *r);
        EXPECT_FALSE(box.Overlaps(figure)) << r->_mesh << " on tile " << i << " covers the figure";
      }
    }
  }
  EXPECT_GT(pickups, 0);
}

}  // namespace
}  // namespace dt

#endif
