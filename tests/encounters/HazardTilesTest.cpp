// The train hazard (with and without a train), the train's run, and the goal: fixed game-time
// waits, the results, and where the camera is meanwhile.
#include <glm/glm.hpp>
#include <initializer_list>

#include "encounters/EncounterWorld.h"
#include "encounters/TrainKillerTile.h"
#include "encounters/TrainView.h"
#include "encounters/TreeKillerTile.h"
#include "encounters/WinTile.h"
#include "platform/MathUtil.h"
#include "platform/ParticleSystem.h"
#include "platform/RigidBody.h"

namespace dt {
namespace {

// Puts the train hazard, the tree hazard and the goal into one scene and calls their ReactTile
// directly, without walking the character there. Frames are then stepped to just before and just
// after a wait should end, and the animator, effects, camera and result are read at each stop.
// Build must come first in a test, as it makes the scene and fills the pointers. The train's own
// run is tested apart from its tile, through StartMoving.
class HazardTilesTest : public test::GameFixture {
 protected:
  // The three tiles are built whatever the flag says; withTrain only decides whether the train
  // hazard knows its train.
  void Build(bool withTrain) {
    world_ = test::EncounterWorld();
    LoadCodeScene([&](Scene& s) {
      world_.Build(s);
      GameObject& hazard = s.CreateObject("TrainTile");
      trainTile_ = &hazard.AddComponent<TrainKillerTile>();
      GameObject& fx = s.CreateObject("Impact", &hazard.transform());
      // The effects start inactive, so an active one later shows that the reaction switched it on.
      fx.SetActive(false);
      trainTile_->_hittedFx = &fx.AddComponent<ParticleSystem>();
      GameObject& train = s.CreateObject("Train");
      train.transform().SetPosition({-30, 0, 4});
      train.transform().SetRotation(math::Euler({0, 90, 0}));  // forward along +x
      train_ = &train.AddComponent<TrainView>();
      // The train object exists either way, so a test can check that an unlinked train stays
      // still.
      if (withTrain) trainTile_->_trainView = train_;

      GameObject& tree = s.CreateObject("TreeTile");
      treeTile_ = &tree.AddComponent<TreeKillerTile>();
      GameObject& branch = s.CreateObject("Branch", &tree.transform());
      branch.transform().SetPosition({0, 3, 0});
      treeTile_->_branchRigitbody = &branch.AddComponent<RigidBody>();
      // A kinematic body isn't moved by the physics, which keeps the branch at height 3 until the
      // hazard lets it go.
      treeTile_->_branchRigitbody->_isKinematic = true;
      treeTile_->_branchRigitbody->_halfExtents = {0.3f, 0.05f, 0.05f};
      GameObject& leaves = s.CreateObject("Leaves", &tree.transform());
      leaves.SetActive(false);
      treeTile_->_hittedFx = &leaves.AddComponent<ParticleSystem>();

      GameObject& goal = s.CreateObject("Goal");
      winTile_ = &goal.AddComponent<WinTile>();
      GameObject& party = s.CreateObject("Party", &goal.transform());
      party.SetActive(false);
      winTile_->_particleSystem = &party.AddComponent<ParticleSystem>();
    });
    StepFrames(1);
    world_.Start(0, 1);
  }

  test::EncounterWorld world_;
  // Pointers into the scene of the latest Build; a test that builds twice must read them again
  // afterwards.
  TrainKillerTile* trainTile_ = nullptr;
  TrainView* train_ = nullptr;
  TreeKillerTile* treeTile_ = nullptr;
  WinTile* winTile_ = nullptr;
};

TEST_F(HazardTilesTest, TheTrainHazardLosesAfterAThirdOfASecondAndOneMore) {
  // A missing train must change nothing but the train: the fall, the effect, the timing and the
  // loss are the same in both rounds.
  for (bool withTrain : {true, false}) {
    SCOPED_TRACE(withTrain ? "with a train" : "without a train");
    Build(withTrain);
    Task<Tile::ResultType> reaction = trainTile_->ReactTile(*world_.character, *world_.cameraMain);
    EXPECT_TRUE(world_.CameraNear());
    // The stops at frames 17 and 19 enclose the first wait of 0.3 s, which is 18 frames. Those at
    // 77 and 79 enclose the end of the second that follows, at frame 78.
    StepFrames(17);  // 0.28 s
    EXPECT_FALSE(train_->IsMoving());
    EXPECT_EQ(world_.characterAnimator->CurrentState(), "Idle");
    StepFrames(2);  // 0.32 s: the train sets off as the character falls
    // Only a linked train sets off, so the flag itself is the expected value.
    EXPECT_EQ(train_->IsMoving(), withTrain);
    EXPECT_EQ(world_.characterAnimator->CurrentState(), "Fall");
    EXPECT_TRUE(trainTile_->_hittedFx->gameObject().ActiveSelf());
    StepFrames(58);  // 1.28 s
    EXPECT_FALSE(reaction.IsDone());
    EXPECT_TRUE(world_.CameraNear());
    StepFrames(2);  // 1.32 s
    ASSERT_TRUE(reaction.IsDone());
    EXPECT_EQ(reaction.Result(), Tile::ResultType::Lose);
    EXPECT_TRUE(world_.CameraFar());
  }
}

TEST_F(HazardTilesTest, BothHazardsShowTheirWarningAsTheCameraGlidesToTheCloseView) {
  Build(true);
  GameObject& lights = scene().CreateObject("Lights", &trainTile_->transform());
  GameObject& bough = scene().CreateObject("Bough", &treeTile_->transform());
  // Both start hidden, so the check after ReactTile can only pass if the reaction showed them.
  lights.SetActive(false);
  bough.SetActive(false);
  // Build leaves the warnings unset, so the other tests run these hazards without one.
  trainTile_->_warning = &lights;
  treeTile_->_warning = &bough;
  // The list type is spelled out because the two pointers have different types, which a plain
  // braced list can't deduce. Both reactions run in one scene, the tree's after the train's has
  // finished.
  for (Tile* tile : std::initializer_list<Tile*>{trainTile_, treeTile_}) {
    GameObject& warning = tile == trainTile_ ? lights : bough;
    Task<Tile::ResultType> reaction = tile->ReactTile(*world_.character, *world_.cameraMain);
    EXPECT_TRUE(world_.CameraTargetIs(world_.character->CameraPosition()));
    EXPECT_TRUE(warning.ActiveSelf()) << "before the 0.3 s wait";
    // 80 frames are 1.33 s, just past the 0.3 s wait and the second after it.
    StepFrames(80);
    ASSERT_TRUE(reaction.IsDone());
    EXPECT_EQ(reaction.Result(), Tile::ResultType::Lose);
    EXPECT_TRUE(world_.CameraFar());
  }
}

TEST_F(HazardTilesTest, TheBranchFallsAfterAThirdOfASecondAndTheLevelIsLost) {
  Build(false);
  Transform& branch = treeTile_->_branchRigitbody->transform();
  Task<Tile::ResultType> reaction = treeTile_->ReactTile(*world_.character, *world_.cameraMain);
  EXPECT_TRUE(world_.CameraNear());
  StepFrames(17);  // 0.28 s: held in place
  EXPECT_TRUE(treeTile_->_branchRigitbody->IsKinematic());
  // Exact equality is meant: a branch that is still held must not have moved at all.
  EXPECT_EQ(branch.Position().y, 3.0f);
  StepFrames(2);  // 0.32 s: the physics has it, and the character falls
  EXPECT_FALSE(treeTile_->_branchRigitbody->IsKinematic());
  EXPECT_EQ(world_.characterAnimator->CurrentState(), "Fall");
  EXPECT_TRUE(treeTile_->_hittedFx->gameObject().ActiveSelf());
  StepFrames(58);  // 1.28 s
  EXPECT_FALSE(reaction.IsDone());
  // The bound is loose on purpose: the branch only has to have dropped more than 1 unit from its
  // height of 3, not to follow an exact curve.
  EXPECT_LT(branch.Position().y, 2.0f);
  StepFrames(2);
  ASSERT_TRUE(reaction.IsDone());
  EXPECT_EQ(reaction.Result(), Tile::ResultType::Lose);
  EXPECT_TRUE(world_.CameraFar());
}

TEST_F(HazardTilesTest, TheTrainRunsTenUnitsPerSecondOfGameTimeAlongItsForward) {
  Build(true);
  const glm::vec3 start = train_->transform().Position();
  StepFrames(30);
  EXPECT_EQ(train_->transform().Position(), start);  // still until started

  train_->StartMoving();
  // At half speed, a run measured in real time would cover 20 units in the next 120 frames instead
  // of 10, so this tells the two clocks apart.
  Time::SetTimeScale(0.5f);
  StepFrames(120);  // 2 s of real time, 1 s of game time
  const glm::vec3 moved = train_->transform().Position() - start;
  EXPECT_NEAR(moved.x, 10.0f, 1e-3f);
  EXPECT_NEAR(moved.y, 0.0f, 1e-4f);
  EXPECT_NEAR(moved.z, 0.0f, 1e-4f);
  // Nothing stops it.
  StepFrames(60);
  // Another second of real time is 0.5 s of game time, so 5 more units are added to the first 10.
  EXPECT_NEAR(train_->transform().Position().x - start.x, 15.0f, 1e-3f);
}

TEST_F(HazardTilesTest, TheGoalWinsAfterOneSecondAndLeavesTheCameraAlone) {
  Build(false);
  // Taken before the reaction, so that the last check catches any new camera target, near or far.
  const glm::vec3 target = world_.rig->TargetPosition();
  Task<Tile::ResultType> reaction = winTile_->ReactTile(*world_.character, *world_.cameraMain);
  // No frame has passed yet: the win animation and the effect start within the ReactTile call
  // itself.
  EXPECT_EQ(world_.characterAnimator->CurrentState(), "Win");
  EXPECT_TRUE(winTile_->_particleSystem->gameObject().ActiveSelf());
  // 58 frames are 0.97 s and the 4 after them make 1.03 s, one on each side of the goal's
  // one-second wait.
  StepFrames(58);
  EXPECT_FALSE(reaction.IsDone());
  StepFrames(4);
  ASSERT_TRUE(reaction.IsDone());
  EXPECT_EQ(reaction.Result(), Tile::ResultType::Win);
  EXPECT_EQ(world_.rig->TargetPosition(), target);
}

}  // namespace
}  // namespace dt
