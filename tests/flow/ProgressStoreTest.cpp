// The progress store: defaults on a fresh install, values that survive a new scene, and the
// level index turned into a scene with the wrap-around after the last level scene.

#include <gtest/gtest.h>

#include "flow/LevelLoader.h"
#include "flow/PlayerData.h"
#include "support/GameFixture.h"

namespace dt {
namespace {

using test::GameFixture;

class ProgressStoreTest : public GameFixture {
 protected:
  // A build of `scenes` scenes: the start-up scene and scenes - 1 level scenes.
  void Build(int scenes) {
    std::vector<test::CodeScenes::BuildFn> builds(scenes, [](Scene&) {});
    LoadCodeScenes(builds);
  }
};

TEST_F(ProgressStoreTest, AFreshInstallStartsFromTheDefaults) {
  Build(2);
  PlayerData data;
  EXPECT_EQ(data.TotalPower(), 3);
  EXPECT_EQ(data.TotalMoney(), 3);
  EXPECT_EQ(data.SelectedBodyIndex(), 0);
  EXPECT_EQ(data.SelectedHairIndex(), 0);
  EXPECT_EQ(LevelLoader::CurrentLevelIndex(), 0);
  EXPECT_EQ(LevelLoader::_currentSceneIndex(), 1);
}

TEST_F(ProgressStoreTest, AWrittenValueIsReadBackInANewScene) {
  Build(3);
  PlayerData().SetTotalMoney(41);
  PlayerData().SetSelectedHairIndex(2);
  engine().LoadScene(2);
  StepFrames(1);
  EXPECT_EQ(scene().BuildIndex(), 2);
  EXPECT_EQ(PlayerData().TotalMoney(), 41);
  EXPECT_EQ(PlayerData().SelectedHairIndex(), 2);
  EXPECT_EQ(store_->GetInt("PlayerDataTotalMoney", 0), 41);
}

TEST_F(ProgressStoreTest, TheLevelIndexWrapsOverTheLevelScenes) {
  Build(6);  // five level scenes
  struct Case {
    int level, scene;
  } cases[] = {{0, 1}, {4, 5}, {5, 1}, {12, 3}};
  for (const Case& c : cases) {
    LevelLoader::SetCurrentLevelIndex(c.level);
    log_.Clear();
    EXPECT_EQ(LevelLoader::_currentSceneIndex(), c.scene) << c.level;
    ASSERT_EQ(log_.Lines().size(), 1u);
    EXPECT_EQ(log_.Lines()[0], "_currentLevel " + std::to_string(c.level) +
                                   " , _currentSceneIndex " + std::to_string(c.scene));
  }
}

TEST_F(ProgressStoreTest, LoadNextLevelAdvancesTheIndexAndLoadsItsScene) {
  Build(3);  // two level scenes
  LevelLoader::SetCurrentLevelIndex(1);
  LevelLoader::LoadNextLevel();
  StepFrames(1);
  EXPECT_EQ(LevelLoader::CurrentLevelIndex(), 2);
  EXPECT_EQ(scene().BuildIndex(), 1);
  EXPECT_TRUE(log_.Contains("_currentLevel 2 , _currentSceneIndex 1"));
}

TEST_F(ProgressStoreTest, TheStartUpSceneLoadsTheStoredLevel) {
  LevelLoader::SetCurrentLevelIndex(1);
  LoadCodeScenes({[](Scene& s) { s.CreateObject("Loader").AddComponent<LevelLoader>(); },
                  [](Scene&) {}, [](Scene&) {}});
  StepFrames(1);
  EXPECT_EQ(scene().BuildIndex(), 2);
}

}  // namespace
}  // namespace dt
