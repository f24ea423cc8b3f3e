// A start that checks the whole build plays its first scenes as the check built them: no scene is
// built twice, counted by the library's builds.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/GameTypes.h"
#include "app/LevelRules.h"
#include "flow/LevelLoader.h"
#include "platform/Engine.h"
#include "platform/LevelLibrary.h"
#include "support/GameFixture.h"

namespace dt {
namespace {

namespace fs = std::filesystem;

const std::string kSixLevels = std::string(DICETRAIL_SOURCE_DIR) + "/tests/levels/six_frame";

class CheckedStartTest : public test::GameFixture {
 protected:
  ~CheckedStartTest() override { engine_.reset(); }

  // The library of `folder`, checked as a start checks it, keeping the start-up scene and the
  // stored level's scene.
  void Check(const std::string& folder) {
    library_ = std::make_unique<LevelLibrary>(folder, AllTypes());
    library_->KeepCheckedScenes(
        {0, LevelLoader::SceneIndexOf(LevelLoader::CurrentLevelIndex(), library_->SceneCount())});
    problems_ = CheckLevelFolder(*library_);
    engine_ = std::make_unique<Engine>(*library_);
  }
  int ActiveIndex() const { return engine_->ActiveScene()->BuildIndex(); }

  std::unique_ptr<LevelLibrary> library_;
  std::unique_ptr<Engine> engine_;
  std::vector<std::string> problems_;
};

TEST_F(CheckedStartTest, TheStartUpSceneAndTheStoredLevelAreBuiltOnlyByTheCheck) {
  LevelLoader::SetCurrentLevelIndex(2);  // level 3: build index 3
  Check(kSixLevels);
  ASSERT_EQ(problems_, std::vector<std::string>{});
  const int checked = library_->SceneCount();
  EXPECT_EQ(library_->ScenesBuilt(), checked);

  engine_->LoadSceneNow(0);
  // The start-up scene goes on to the stored level by itself.
  for (int frame = 0; frame < 600 && ActiveIndex() != 3; ++frame) engine_->Frame(kFrame);
  ASSERT_EQ(ActiveIndex(), 3);
  EXPECT_EQ(library_->ScenesBuilt(), checked) << "a scene the check built was built again";

  // A handed-over scene is handed over once: playing the level again builds it.
  engine_->LoadSceneNow(3);
  EXPECT_EQ(library_->ScenesBuilt(), checked + 1);
}

TEST_F(CheckedStartTest, AStartThatGoesElsewhereBuildsWhatItLoads) {
  Check(kSixLevels);
  ASSERT_EQ(problems_, std::vector<std::string>{});
  const int checked = library_->SceneCount();
  engine_->LoadSceneNow(0);
  EXPECT_EQ(library_->ScenesBuilt(), checked);
  // Not the kept level (build index 1): the kept one is let go, and every load builds.
  engine_->LoadSceneNow(2);
  engine_->LoadSceneNow(1);
  EXPECT_EQ(ActiveIndex(), 1);
  EXPECT_EQ(library_->ScenesBuilt(), checked + 2);
}

TEST_F(CheckedStartTest, ABuildWithAProblemHandsNothingOver) {
  const fs::path folder = fs::temp_directory_path() /
                          ("dicetrail-checked-start-" +
                           std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                           std::to_string(reinterpret_cast<std::uintptr_t>(this)));
  fs::remove_all(folder);
  fs::copy(std::string(DICETRAIL_SOURCE_DIR) + "/tests/levels/win_loop", folder,
           fs::copy_options::recursive);
  std::ofstream(folder / "level2.json") << "{\"objects\": [\n  {\"id\": }\n]}";
  std::ofstream(folder / "build.json", std::ios::trunc)
      << R"({"scenes": ["startup.json", "level.json", "level2.json"]})";
  Check(folder.string());
  ASSERT_EQ(problems_.size(), 1u);
  EXPECT_NE(problems_[0].find("level2.json: not valid JSON (line 2, column 10"), std::string::npos)
      << problems_[0];
  const int checked = library_->ScenesBuilt();
  engine_->LoadSceneNow(0);
  engine_->LoadSceneNow(1);
  EXPECT_EQ(library_->ScenesBuilt(), checked + 2);
  engine_.reset();
  library_.reset();
  fs::remove_all(folder);
}

}  // namespace
}  // namespace dt
