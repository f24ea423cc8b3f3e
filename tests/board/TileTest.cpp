// The plain tile: nothing happens on it.
#include "board/CameraMain.h"
#include "board/Character.h"
#include "board/SmoothDampTransform.h"
#include "board/Tile.h"
#include "support/GameFixture.h"

namespace dt {
namespace {

// Needs nothing beyond the common fixture, as its one test builds the scene itself.
class TileTest : public test::GameFixture {};

// The camera is aimed at the close point before the tile reacts, so finding the overview point as
// the target afterwards proves that the reaction moved it.
TEST_F(TileTest, PlainTileYieldsNullAtOnceAndAimsAtTheOverview) {
  Character* character = nullptr;
  CameraMain* camera = nullptr;
  Tile* tile = nullptr;
  Transform* far = nullptr;
  LoadCodeScene([&](Scene& s) {
    GameObject& figure = s.CreateObject("Figure");
    character = &figure.AddComponent<Character>();
    Transform& close = s.CreateObject("Close", &figure.transform()).transform();
    close.SetLocalPosition({0, 1, -2});
    far = &s.CreateObject("Far", &figure.transform()).transform();
    far->SetLocalPosition({0, 6, -6});
    character->_cameraPosition = &close;
    character->_farCameraPosition = far;
    GameObject& rig = s.CreateObject("CameraRig");
    auto& follower = rig.AddComponent<SmoothDampTransform>();
    camera = &rig.AddComponent<CameraMain>();
    camera->_smoothDampTransform = &follower;
    tile = &s.CreateObject("Tile").AddComponent<Tile>();
  });
  camera->SetPosition(character->CameraPosition());

  Task<Tile::ResultType> reaction = tile->ReactTile(*character, *camera);

  // No frame has been stepped since the call, so the task must have run to its end inside
  // ReactTile() without waiting for anything.
  ASSERT_TRUE(reaction.IsDone());
  EXPECT_EQ(reaction.Result(), Tile::ResultType::Null);
  // Exact equality holds because the figure has not moved: the target is the overview point's
  // position as it stands.
  EXPECT_EQ(camera->_smoothDampTransform->TargetPosition(), far->Position());
}

}  // namespace
}  // namespace dt
