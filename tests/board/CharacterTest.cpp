// The figure's numbers and their notifications, its animations and effects, and the one-tile
// step in real time with the camera following the overview point.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <glm/gtc/quaternion.hpp>
#include <set>
#include <string>
#include <vector>

#include "app/GameTypes.h"
#include "board/CameraMain.h"
#include "board/Character.h"
#include "board/CharacterView.h"
#include "board/SmoothDampTransform.h"
#include "platform/Animator.h"
#include "platform/LevelLibrary.h"
#include "platform/MathUtil.h"
#include "platform/MeshRenderer.h"
#include "platform/ParticleSystem.h"
#include "support/GameFixture.h"
#include "support/TileHarness.h"

namespace dt {
namespace {

// Whether any line of the log holds the text.
bool Mentions(const LogCapture& log, std::string_view text) {
  // A match on part of a line is enough, so the tests pass a fragment such as "has no trigger" and
  // do not depend on the rest of the message.
  for (const std::string& line : log.Lines())
    if (line.find(text) != std::string::npos) return true;
  return false;
}

// Keeps the notified values in order of arrival, so that one vector comparison checks their
// number, their order and any repeats.
struct Recorder {
  std::vector<int> values;
  void OnValue(int value) { values.push_back(value); }
};

class CharacterTest : public test::GameFixture {
 protected:
  // Builds a fresh scene and rebinds the fixture's pointers to it. Tests that loop over cases call
  // it again, so anything added to the fixture has to be rebound here too, or it would still point
  // into the scene before.
  void SetUp() override {
    LoadCodeScene([this](Scene& s) {
      GameObject& figure = s.CreateObject("Figure");
      // The figure starts 0.3 short of the origin along z, the same distance before a tile's
      // centre at which StepTargetPosition() expects it to arrive.
      figure.transform().SetPosition({0, 0, -0.3f});
      character_ = &figure.AddComponent<Character>();
      animator_ = &figure.AddComponent<Animator>();
      animator_->_triggers = {"Idle", "Walk", "Win", "Kick", "Fall"};
      close_ = &s.CreateObject("Close", &figure.transform()).transform();
      close_->SetLocalPosition({0, 1.5f, -2});
      far_ = &s.CreateObject("Far", &figure.transform()).transform();
      far_->SetLocalPosition({0, 6, -6});
      // The tilt makes the overview rotation differ from identity, so the check of the camera's
      // target rotation cannot pass on an untouched default.
      far_->SetLocalRotation(math::Euler({40, 0, 0}));
      hit_ = &Effect(s, figure, "Hit");
      fall_ = &Effect(s, figure, "FallDust");
      powerUp_ = &Effect(s, figure, "PowerUp");
      character_->_cameraPosition = close_;
      character_->_farCameraPosition = far_;
      character_->_animator = animator_;
      character_->_hitParticleSystem = hit_;
      character_->_fallParticleSystem = fall_;
      character_->_powerUpParticleSystem = powerUp_;

      GameObject& rig = s.CreateObject("CameraRig");
      follower_ = &rig.AddComponent<SmoothDampTransform>();
      camera_ = &rig.AddComponent<CameraMain>();
      camera_->_smoothDampTransform = follower_;

      GameObject& tileObject = s.CreateObject("NextTile");
      // Off to the side and turned a quarter, so a step has to change x, z and rotation. From (0,
      // 0, -0.3) to (2, 0, 2.7) is about 3.6 units.
      tileObject.transform().SetPosition({2, 0, 3});
      tileObject.transform().SetRotation(math::Euler({0, 90, 0}));
      tile_ = &test::AddTile(tileObject);
    });
  }

  static ParticleSystem& Effect(Scene& s, GameObject& figure, const char* name) {
    GameObject& go = s.CreateObject(name, &figure.transform());
    // Hidden before the particle system is added, so the play count is still 0 when a test begins
    // and the first play comes with the effect being shown.
    go.SetActive(false);
    return go.AddComponent<ParticleSystem>();
  }

  // Starts the step as a routine of the figure. The test then drives it with StepFrames() and
  // keeps the returned task to see when it ends or faults.
  Task<> StartStep() {
    return character_->RunRoutine(character_->MoveAtTileRoutine(*tile_, *camera_));
  }

  glm::vec3 StepTargetPosition() const {
    // The 0.3 is taken off along the world's z and does not turn with the tile: the tile at (2, 0,
    // 3) is rotated by 90 degrees, yet the figure is expected at (2, 0, 2.7).
    return tile_->transform().Position() - glm::vec3(0, 0, 0.3f);
  }

  Character* character_ = nullptr;
  Animator* animator_ = nullptr;
  Transform* close_ = nullptr;
  Transform* far_ = nullptr;
  ParticleSystem* hit_ = nullptr;
  ParticleSystem* fall_ = nullptr;
  ParticleSystem* powerUp_ = nullptr;
  SmoothDampTransform* follower_ = nullptr;
  CameraMain* camera_ = nullptr;
  TileBase* tile_ = nullptr;
};

// Two subscribers show that one can leave without disturbing the other: the second goes before -2
// is set and keeps {5, 5}, while the first also gets -2. The negative amount is stored as given,
// not clamped to zero.
TEST_F(CharacterTest, EveryMoneyAssignmentNotifiesEvenWithTheSameValue) {
  Recorder first, second;
  character_->MoneyChanged.Subscribe(&first, &Recorder::OnValue);
  character_->MoneyChanged.Subscribe(&second, &Recorder::OnValue);

  character_->SetMoney(5);
  character_->SetMoney(5);
  character_->MoneyChanged.Unsubscribe(&second, &Recorder::OnValue);
  character_->SetMoney(-2);

  EXPECT_EQ(character_->Money(), -2);
  EXPECT_EQ(first.values, (std::vector<int>{5, 5, -2}));
  EXPECT_EQ(second.values, (std::vector<int>{5, 5}));
  // Money and power are separate here: three money assignments leave the power-up effect hidden.
  EXPECT_FALSE(powerUp_->gameObject().ActiveSelf());
}

TEST_F(CharacterTest, PowerUpEffectPlaysFromTheSecondAssignmentOn) {
  Recorder power;
  character_->TotalPowerChanged.Subscribe(&power, &Recorder::OnValue);

  // The first assignment is the load from the store: notified, but no effect.
  character_->SetTotalPower(7);
  // Tells the loaded value from a gain during play: with 7 as the first assignment the subscriber
  // is notified while the effect stays hidden and unplayed.
  EXPECT_FALSE(powerUp_->gameObject().ActiveSelf());
  EXPECT_EQ(powerUp_->PlayCount(), 0);

  // Unchanged, then lower: each later assignment shows and plays the effect again.
  int plays = powerUp_->PlayCount();
  for (int value : {7, 3}) {
    character_->SetTotalPower(value);
    EXPECT_TRUE(powerUp_->gameObject().ActiveSelf());
    // Asks for more plays, not for exactly one more, because showing the hidden effect can add a
    // play of its own to the one asked for.
    EXPECT_GT(powerUp_->PlayCount(), plays) << "assignment of " << value;
    plays = powerUp_->PlayCount();
  }
  EXPECT_EQ(character_->TotalPower(), 3);
  // The first 7 is in the list as well: skipping the effect on the first assignment must not skip
  // the notification.
  EXPECT_EQ(power.values, (std::vector<int>{7, 7, 3}));
}

TEST_F(CharacterTest, AnimationSetsTheTriggerOfItsNameAndShowsItsEffect) {
  // One row per animation: the trigger expected on the animator, then for the hit and the fall
  // effect whether it is shown and how often it has played.
  struct Case {
    Character::Animations animation;
    const char* trigger;
    bool hitShown;
    int hitPlays;
    bool fallShown;
    int fallPlays;
  };
  // Shown effects play once on activation; Kick also plays its effect explicitly, Fall does not.
  const Case cases[] = {
      {Character::Animations::Idle, "Idle", false, 0, false, 0},
      {Character::Animations::Walk, "Walk", false, 0, false, 0},
      {Character::Animations::Win, "Win", false, 0, false, 0},
      {Character::Animations::Kick, "Kick", true, 2, false, 0},
      {Character::Animations::Fall, "Fall", false, 0, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.trigger);
    // A new scene per case brings back hidden effects with a count of 0. Without it the Fall case
    // would still find the hit effect shown, with the two plays of the Kick case before it.
    SetUp();
    character_->SetAnimation(c.animation);
    EXPECT_EQ(animator_->CurrentState(), c.trigger);
    EXPECT_EQ(hit_->gameObject().ActiveSelf(), c.hitShown);
    EXPECT_EQ(hit_->PlayCount(), c.hitPlays);
    EXPECT_EQ(fall_->gameObject().ActiveSelf(), c.fallShown);
    EXPECT_EQ(fall_->PlayCount(), c.fallPlays);
  }
  EXPECT_FALSE(Mentions(log_, "has no trigger"));
}

// The effect is already active at the second kick, so there is no play from activation and just
// the explicit one counts: 2 plays after the first kick, 3 after the second.
TEST_F(CharacterTest, SecondKickReplaysTheShownHitEffect) {
  character_->SetAnimation(Character::Animations::Kick);
  const int plays = hit_->PlayCount();
  character_->SetAnimation(Character::Animations::Kick);
  EXPECT_EQ(hit_->PlayCount(), plays + 1);
}

// Runs the same step at half, normal and double time scale and expects the same frames each time.
// Were the step tied to scaled time, its 24 frames would become 48 at 0.5 and 12 at 2.0.
TEST_F(CharacterTest, StepTakesItsTimeInRealTimeWhateverTheTimeScale) {
  for (float timeScale : {0.5f, 1.0f, 2.0f}) {
    SCOPED_TRACE(timeScale);
    SetUp();
    Time::SetTimeScale(timeScale);
    const glm::vec3 start = character_->transform().Position();
    Task<> step = StartStep();

    // 0.4 s at 60 frames a second: the figure is still under way after 23 frames...
    StepFrames(23);
    const glm::vec3 p = character_->transform().Position();
    // Two loose bounds on a way of about 3.6 units: the figure has clearly left its start and has
    // not yet reached the end. They leave the shape of the movement open.
    EXPECT_GT(glm::length(p - start), 0.5f);
    EXPECT_GT(glm::length(StepTargetPosition() - p), 0.01f);

    // ...stands exactly on the target pose after the 24th, and the final call of the next
    // frame ends the step there.
    StepFrames(1);
    // Compared exactly, without a tolerance: the step has to end on the target itself, so that
    // small errors do not add up over a walk of many tiles.
    EXPECT_EQ(character_->transform().Position(), StepTargetPosition());
    EXPECT_TRUE(
        math::Approximately(character_->transform().Rotation(), tile_->transform().Rotation()));
    EXPECT_FALSE(step.IsDone());
    StepFrames(1);
    EXPECT_TRUE(step.IsDone());
    EXPECT_EQ(character_->transform().Position(), StepTargetPosition());
  }
  // The time scale is static and outlives the scene, so it goes back to normal for whatever test
  // runs next in this process.
  Time::SetTimeScale(1.0f);
}

TEST_F(CharacterTest, StepTakesTheTimeOfTheLevelData) {
  // One second at 60 frames a second is 60 frames: the figure is still short of the target after
  // 59, stands on it after 60, and the task ends with frame 61.
  character_->_tileTimeMove = 1.0f;
  Task<> step = StartStep();
  StepFrames(59);
  EXPECT_NE(character_->transform().Position(), StepTargetPosition());
  StepFrames(1);
  EXPECT_EQ(character_->transform().Position(), StepTargetPosition());
  StepFrames(1);
  EXPECT_TRUE(step.IsDone());
}

TEST_F(CharacterTest, CameraTargetFollowsTheOverviewPointEveryFrameOfAStep) {
  // A tile reaction left the camera close.
  camera_->SetPosition(*close_);
  Task<> step = StartStep();
  for (int frame = 1; !step.IsDone(); ++frame) {
    SCOPED_TRACE(frame);
    // Each frame aims at the overview point where the figure stood before it moved on.
    const glm::vec3 aim = far_->Position();
    const glm::quat aimRotation = far_->Rotation();
    StepFrames(1);
    if (step.IsDone()) break;  // the last frame re-aims once more at the arrival
    EXPECT_LT(glm::length(follower_->TargetPosition() - aim), 1e-5f);
    EXPECT_TRUE(math::Approximately(follower_->TargetRotation(), aimRotation));
  }
  // The figure no longer moves once the step is over, so the camera's target has to agree with the
  // overview point as it stands now, not as it stood a frame earlier.
  EXPECT_LT(glm::length(follower_->TargetPosition() - far_->Position()), 1e-5f);
}

TEST_F(CharacterTest, StepToADestroyedTileFaultsTheStep) {
  Task<> step = StartStep();
  // The tile goes while the step is under way, after the routine has been handed a reference to
  // it. The step has to end as a fault within two frames instead of walking on.
  scene().Destroy(tile_->gameObject());
  StepFrames(2);
  ASSERT_TRUE(step.IsDone());
  EXPECT_TRUE(step.IsFaulted());
}

class CharacterPrefabTest : public test::GameFixture {
 protected:
  // A throwaway build whose level scene holds one instance of the figure prefab.
  void LoadPrefab() {
    namespace fs = std::filesystem;
    // One folder per process: test runs may go on side by side.
    folder_ = fs::path(::testing::TempDir()) / ("character_prefab_" + std::to_string(::getpid()));
    const fs::path& folder = folder_;
    fs::create_directories(folder / "prefabs");
    fs::copy_file(fs::path(DICETRAIL_SOURCE_DIR) / "levels/prefabs/character.json",
                  folder / "prefabs/character.json", fs::copy_options::overwrite_existing);
    // The scene's place in this list is its index, so Build(1, s) below loads level.json and
    // start.json just fills place 0.
    std::ofstream(folder / "build.json") << R"({"scenes": ["start.json", "level.json"]})";
    std::ofstream(folder / "start.json") << R"({"objects": []})";
    std::ofstream(folder / "level.json")
        << R"({"objects": [{"id": "figure", "prefab": "prefabs/character.json"}]})";
    library_ = std::make_unique<LevelLibrary>(folder.string(), AllTypes());
    LoadCodeScene([this](Scene& s) { library_->Build(1, s); });
  }
  void TearDown() override {
    // The folder's name is set before anything is written, so a load that stops halfway is tidied
    // up too. It stays empty if LoadPrefab() was never called.
    if (!folder_.empty()) std::filesystem::remove_all(folder_);
  }

  std::filesystem::path folder_;
  std::unique_ptr<LevelLibrary> library_;
};

// What the renderer draws for a look: its meshes and colours.
std::string Appearance(const CharacterViewElement& look) {
  std::string drawn;
  // The true takes in hidden parts as well. Looks after the first are inactive, and without it
  // their description would come out empty.
  for (MeshRenderer* part : look.gameObject().GetComponentsInChildren<MeshRenderer>(true))
    drawn += part->_mesh + ":" + std::to_string(part->_color.x) + "," +
             std::to_string(part->_color.y) + "," + std::to_string(part->_color.z) + ";";
  return drawn;
}

TEST_F(CharacterPrefabTest, FigurePrefabIsAWorkingFigureWithFourLooksOfEachKind) {
  // Taken before the prefab is loaded, so that errors raised while loading count against the test
  // as well as those from the calls at its end.
  const int faultsBefore = Log::UnhandledErrorCount();
  LoadPrefab();
  Character* character = scene().FindObjectOfType<Character>();
  ASSERT_NE(character, nullptr);
  ASSERT_NE(character->_characterView.Get(), nullptr);
  CharacterView& view = character->GetCharacterView();

  // Both camera points sit behind the figure; the overview higher and farther than the close one.
  const glm::vec3 close = character->CameraPosition().LocalPosition();
  const glm::vec3 far = character->FarCameraPosition().LocalPosition();
  EXPECT_LT(close.z, 0.0f);
  EXPECT_GT(close.y, 0.0f);
  EXPECT_GT(far.y, close.y);
  EXPECT_GT(glm::length(far), glm::length(close));

  for (auto* list : {&view._bodyViews, &view._hairViews}) {
    // The list's address tells which kind is being checked, and the prefix with the index gives
    // the icon expected: "body_0" for the first body, "hair_3" for the fourth hair.
    const char* prefix = list == &view._bodyViews ? "body_" : "hair_";
    SCOPED_TRACE(prefix);
    ASSERT_GE(list->size(), 4u);
    std::set<std::string> appearances;
    for (std::size_t i = 0; i < list->size(); ++i) {
      const CharacterViewElement& look = *(*list)[i];
      EXPECT_EQ(look.Icon(), prefix + std::to_string(i));
      EXPECT_GE(look.Price(), 1);
      EXPECT_LE(look.Price(), 15);
      EXPECT_GE(look.AdditionalPower(), 1);
      // Exactly the first look of a kind is shown in the prefab. A second active one would be
      // drawn over it.
      EXPECT_EQ(look.gameObject().ActiveSelf(), i == 0);
      EXPECT_FALSE(Appearance(look).empty());
      appearances.insert(Appearance(look));
    }
    // A set drops duplicates, so it is smaller than the list as soon as two looks share meshes and
    // colours: four looks with one pair alike leave three entries.
    EXPECT_EQ(appearances.size(), list->size()) << "two looks are drawn alike";
  }

  // The state machine knows every trigger the game sets, and every effect is there.
  for (auto animation :
       {Character::Animations::Idle, Character::Animations::Walk, Character::Animations::Win,
        Character::Animations::Kick, Character::Animations::Fall}) {
    character->SetAnimation(animation);
  }
  character->SetTotalPower(1);
  // The second assignment is the one that shows the effect, since the first counts as the load.
  // The hit and fall effects checked below were shown by Kick and Fall in the loop above.
  character->SetTotalPower(2);
  EXPECT_TRUE(character->_powerUpParticleSystem->gameObject().ActiveSelf());
  EXPECT_TRUE(character->_hitParticleSystem->gameObject().ActiveSelf());
  EXPECT_TRUE(character->_fallParticleSystem->gameObject().ActiveSelf());
  EXPECT_FALSE(Mentions(log_, "has no trigger"));
  EXPECT_EQ(Log::UnhandledErrorCount(), faultsBefore);
}

}  // namespace
}  // namespace dt
