// The hazards as the player sees them: the falling branch lands on the ground and rests there
// without passing through the fallen figure, and in every shipped level the hazard's close view
// sees the whole figure, with no scenery drawn between the camera and it.

#ifdef DICETRAIL_HAS_WINDOW

#include <algorithm>
#include <cmath>
#include <fstream>
#include <glm/glm.hpp>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "board/Character.h"
#include "board/Tiles.h"
#include "dice/InGameView.h"
#include "encounters/TrainKillerTile.h"
#include "encounters/TrainView.h"
#include "encounters/TreeKillerTile.h"
#include "flow/MenuView.h"
#include "platform/Camera.h"
#include "platform/RigidBody.h"
#include "render/LineOfSight.h"
#include "render/MeshLibrary.h"
#include "render/ProceduralMotion.h"
#include "render/SceneSnapshot.h"
#include "support/GameFixture.h"

namespace dt {
namespace {

const MeshLibrary& Meshes() {
  static const MeshLibrary library;
  return library;
}

bool Under(const GameObject* object, const GameObject& root) {
  for (; object; object = object->Parent())
    if (object == &root) return true;
  return false;
}

// The mesh's own vertices as the world matrix places them (tighter than its bounding box).
template <class Visit>
void ForEachVertex(const MeshItem& item, Visit visit) {
  const MeshLibrary::Mesh& mesh = Meshes().Get(item.mesh);
  const auto& indices = Meshes().Indices();
  const auto& vertices = Meshes().Vertices();
  for (std::uint32_t i = mesh.firstIndex; i < mesh.firstIndex + mesh.indexCount; ++i)
    visit(glm::vec3(item.world * glm::vec4(vertices[indices[i]].position, 1)));
}

// Whether the segment from a to b crosses one of the mesh's triangles (Moller-Trumbore).
bool SegmentCrossesMesh(glm::vec3 a, glm::vec3 b, const MeshItem& item) {
  const MeshLibrary::Mesh& mesh = Meshes().Get(item.mesh);
  const auto& indices = Meshes().Indices();
  const auto& vertices = Meshes().Vertices();
  const glm::vec3 d = b - a;
  for (std::uint32_t i = mesh.firstIndex; i + 2 < mesh.firstIndex + mesh.indexCount; i += 3) {
    glm::vec3 v[3];
    for (int k = 0; k < 3; ++k)
      v[k] = glm::vec3(item.world * glm::vec4(vertices[indices[i + k]].position, 1));
    const glm::vec3 e1 = v[1] - v[0], e2 = v[2] - v[0], h = glm::cross(d, e2);
    const float det = glm::dot(e1, h);
    if (std::abs(det) < 1e-9f) continue;
    const glm::vec3 s = a - v[0];
    const float u = glm::dot(s, h) / det;
    if (u < 0 || u > 1) continue;
    const glm::vec3 q = glm::cross(s, e1);
    const float w = glm::dot(d, q) / det;
    if (w < 0 || u + w > 1) continue;
    const float t = glm::dot(e2, q) / det;
    if (t > 0 && t < 1) return true;
  }
  return false;
}

bool Inside(glm::vec3 p, const WorldBox& box) {
  return glm::all(glm::greaterThan(p, box.min)) && glm::all(glm::lessThan(p, box.max));
}

// Whether the segment from a to b passes through the box (slab test).
bool SegmentHits(glm::vec3 a, glm::vec3 b, const WorldBox& box) {
  const glm::vec3 d = b - a;
  float enter = 0, leave = 1;
  for (int axis = 0; axis < 3; ++axis) {
    if (std::abs(d[axis]) < 1e-6f) {
      if (a[axis] < box.min[axis] || a[axis] > box.max[axis]) return false;
      continue;
    }
    float t0 = (box.min[axis] - a[axis]) / d[axis], t1 = (box.max[axis] - a[axis]) / d[axis];
    if (t0 > t1) std::swap(t0, t1);
    enter = std::max(enter, t0);
    leave = std::min(leave, t1);
    if (enter > leave) return false;
  }
  return true;
}

class HazardViewTest : public test::GameFixture {
 protected:
  // A level scene with the HUD bound as the level loop would; the start menu is removed, so the
  // test plays the turn itself.
  void Load(const std::string& folder, int scene) {
    LoadLevels(folder, scene);
    this->scene().Destroy(this->scene().FindObjectOfType<MenuView>(true)->gameObject());
    board_ = this->scene().FindObjectOfType<Tiles>();
    character_ = this->scene().FindObjectOfType<Character>();
    this->scene().FindObjectOfType<InGameView>(true)->Initalize(*character_);
    StepFrames(1);
  }

  // What the main camera draws this frame, with what the renderer leaves out of its view.
  void Snapshot() {
    snapshot_.Collect(scene(), Meshes());
    const Camera* main = snapshot_.camera;
    ASSERT_NE(main, nullptr);
    if (const Transform* watched = main->Watched())
      ClearLineOfSight(snapshot_.meshes, Meshes(), main->transform(), *watched);
  }

  // The world boxes of the figure's parts (head, body, limbs) as drawn now.
  std::vector<WorldBox> FigureParts() const {
    std::vector<WorldBox> parts;
    for (const MeshItem& item : snapshot_.meshes)
      if (Under(item.object, character_->gameObject()))
        parts.push_back(BoundsInWorld(Meshes().Get(item.mesh), item.world));
    return parts;
  }

  Tiles* board_ = nullptr;
  Character* character_ = nullptr;
  SceneSnapshot snapshot_;
};

// The branch drops onto the figure's head as the blow lands, then on to the ground: never into
// the tile where it is over the tile nor into the ground beside it, never through the fallen
// figure; it bounces and comes to rest on the ground. The physics finds a contact after the step
// that made it, so on the frame of impact the branch may press in by a few centimetres (less
// than a step's travel at the landing speed); on no other frame.
TEST_F(HazardViewTest, TheBranchLandsOnTheGroundAndRestsBesideTheFallenFigure) {
  Load("tests/levels/tree_killer", 1);
  TileBase& tile = *board_->Track()[1];
  TreeKillerTile& hazard = static_cast<TreeKillerTile&>(tile);
  RigidBody& branch = *hazard._branchRigitbody;
  const glm::mat4 toTile = glm::inverse(tile.transform().LocalToWorld());
  constexpr float kTileTop = 0.12f, kGround = -0.02f;
  constexpr float kContactSlop = 0.01f, kImpactPressIn = 0.08f;
  Task<Tile::ResultType> turn = board_->MoveCharacter(*character_, 1);
  ASSERT_TRUE(RunUntil([&] { return !branch.IsKinematic(); }, 3.0)) << "the branch falls";
  float deepest = 0, restingLow = 1e9f;
  int framesPressedIn = 0, mostFramesPressedIn = 0;
  float fallSpeed = 0, bounceSpeed = 0;
  bool struckHead = false;
  for (int frame = 0; frame < 180; ++frame) {  // 3 s from its release
    const float t = static_cast<float>(frame) / 60.0f;
    Snapshot();
    const std::vector<WorldBox> figure = FigureParts();
    ASSERT_FALSE(figure.empty());
    float figureTop = -1e9f;
    for (const WorldBox& part : figure) figureTop = std::max(figureTop, part.max.y);
    float low = 1e9f, pressIn = 0;
    for (const MeshItem& item : snapshot_.meshes) {
      if (!Under(item.object, branch.gameObject())) continue;
      ForEachVertex(item, [&](glm::vec3 p) {
        low = std::min(low, p.y);
        const glm::vec3 local(toTile * glm::vec4(p, 1));
        const bool overTile = std::abs(local.x) < 0.5f && std::abs(local.z) < 0.5f;
        pressIn = std::max(pressIn, (overTile ? kTileTop : kGround) - p.y);
        // Once the figure has been struck and thrown, the branch never passes through it.
        if (t > kImpactSeconds + 0.15f) {
          for (WorldBox part : figure) {
            part.min += glm::vec3(0.03f);
            part.max -= glm::vec3(0.03f);
            EXPECT_FALSE(Inside(p, part)) << "the branch is inside the fallen figure at " << t;
          }
        }
      });
    }
    if (std::abs(t - kImpactSeconds) < 0.05f && low < figureTop + 0.12f) struckHead = true;
    deepest = std::max(deepest, pressIn);
    framesPressedIn = pressIn > kContactSlop ? framesPressedIn + 1 : 0;
    mostFramesPressedIn = std::max(mostFramesPressedIn, framesPressedIn);
    const float vy = branch.Velocity().y;
    fallSpeed = std::min(fallSpeed, vy);
    if (fallSpeed < -2.0f) bounceSpeed = std::max(bounceSpeed, vy);
    restingLow = low;
    StepFrames(1);
  }
  EXPECT_TRUE(struckHead) << "the branch reaches the figure's head as the blow lands";
  EXPECT_LT(deepest, kImpactPressIn) << "the branch sinks into the tile or the ground";
  EXPECT_LE(mostFramesPressedIn, 1) << "pressed in on more than the frame of impact";
  EXPECT_GT(bounceSpeed, 0.5f) << "the branch bounces when it lands";
  ASSERT_NE(hazard._landingDust.Get(), nullptr);
  EXPECT_TRUE(hazard._landingDust->gameObject().ActiveSelf()) << "it raises dust";
  EXPECT_TRUE(branch.IsSleeping() || glm::length(branch.Velocity()) < 0.01f) << "it rests";
  EXPECT_LT(restingLow, kTileTop + 0.05f) << "it rests on the ground, not in the air";
  ASSERT_TRUE(RunUntil([&] { return turn.IsDone(); }, 3.0));
  EXPECT_EQ(turn.Result(), Tile::ResultType::Lose);
}

// Every shipped level's hazards: the figure walks onto the hazard, and from the moment the blow
// lands until the camera glides back, the close view shows the whole figure with no scenery drawn
// between the camera and any part of it (what the hazard strikes with, the train or the branch,
// may pass in front). A figure that stands or lies behind a tree crown is lost to the player.
TEST_F(HazardViewTest, EveryShippedHazardViewSeesTheWholeFigure) {
  std::ifstream build(std::string(DICETRAIL_SOURCE_DIR) + "/levels/build.json");
  const int scenes = static_cast<int>(nlohmann::json::parse(build)["scenes"].size());
  int hazardsSeen = 0;
  for (int level = 1; level < scenes; ++level) {
    Load("levels", level);
    std::vector<int> hazards;
    for (std::size_t k = 0; k < board_->Track().size(); ++k) {
      const TileBase* tile = board_->Track()[k];
      if (dynamic_cast<const TrainKillerTile*>(tile) || dynamic_cast<const TreeKillerTile*>(tile))
        hazards.push_back(static_cast<int>(k));
    }
    for (int k : hazards) {
      SCOPED_TRACE("scene " + std::to_string(level) + ", tile " + std::to_string(k));
      if (hazardsSeen++ > 0) Load("levels", level);
      TileBase& tile = *board_->Track()[static_cast<std::size_t>(k)];
      const GameObject* striker = nullptr;
      if (auto* train = dynamic_cast<TrainKillerTile*>(&tile); train && train->_trainView.Get())
        striker = &train->_trainView->gameObject();
      if (auto* tree = dynamic_cast<TreeKillerTile*>(&tile))
        striker = &tree->_branchRigitbody->gameObject();
      Task<Tile::ResultType> turn = board_->MoveCharacter(*character_, k);
      ASSERT_TRUE(RunUntil([&] { return character_->_animator->CurrentState() == "Fall"; }, 30.0));
      // From the blow (0.25 s into the fall) to the glide back (1 s in), every tenth of a second.
      StepFrames(15);
      for (int frame = 15; frame < 60; frame += 6) {
        Snapshot();
        const glm::vec3 eye = snapshot_.camera->transform().Position();
        for (const WorldBox& part : FigureParts()) {
          for (int corner = 0; corner < 8; ++corner) {
            const glm::vec3 p((corner & 1) ? part.max.x : part.min.x,
                              (corner & 2) ? part.max.y : part.min.y,
                              (corner & 4) ? part.max.z : part.min.z);
            const glm::vec3 screen = snapshot_.camera->WorldToScreenPoint(p);
            EXPECT_TRUE(screen.z > 0 && screen.x > 0 && screen.x < 720 && screen.y > 0 &&
                        screen.y < 1280)
                << "a part of the figure is out of the view at frame " << frame;
          }
          const glm::vec3 centre = (part.min + part.max) * 0.5f;
          for (const MeshItem& item : snapshot_.meshes) {
            if (Under(item.object, character_->gameObject()) ||
                (striker && Under(item.object, *striker)))
              continue;
            if (!SegmentHits(eye, centre, BoundsInWorld(Meshes().Get(item.mesh), item.world)))
              continue;
            EXPECT_FALSE(SegmentCrossesMesh(eye, centre, item))
                << Meshes().Get(item.mesh).name << " (" << item.object->Name()
                << ") hides the figure at frame " << frame;
          }
        }
        StepFrames(6);
      }
      ASSERT_TRUE(RunUntil([&] { return turn.IsDone(); }, 3.0));
    }
  }
  EXPECT_GT(hazardsSeen, 20);
}

}  // namespace
}  // namespace dt

#endif  // DICETRAIL_HAS_WINDOW
