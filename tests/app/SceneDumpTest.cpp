// The six levels written out object by object and as the standard frame plus a track build the
// same scenes: same objects in the same order, same poses, components, values and references.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "app/GameTypes.h"
#include "app/SceneDump.h"
#include "platform/LevelLibrary.h"
#include "platform/Log.h"

namespace dt {
namespace {

const std::string kLevels = std::string(DICETRAIL_SOURCE_DIR) + "/tests/levels/";

TEST(SceneDumpTest, LevelsMadeFromTheFrameBuildTheSameScenesAsLevelsWrittenInFull) {
  Log::SetStdout(false);
  LevelLibrary full(kLevels + "six_classic", AllTypes());
  LevelLibrary framed(kLevels + "six_frame", AllTypes());
  ASSERT_EQ(full.SceneCount(), 7);
  ASSERT_EQ(framed.SceneCount(), full.SceneCount());
  std::string previous;
  for (int i = 1; i < full.SceneCount(); ++i) {
    SCOPED_TRACE("scene " + std::to_string(i));
    const std::string dump = DumpBuiltScene(full, i);
    EXPECT_EQ(DumpBuiltScene(framed, i), dump);
    // The dump sees what tells levels apart, and references come out as paths.
    EXPECT_NE(dump, previous);
    EXPECT_NE(dump.find("\"_tiles\":\"Board#11\""), std::string::npos);
    EXPECT_EQ(dump.find("\"?"), std::string::npos) << "a reference without an object";
    previous = dump;
  }
  Log::SetStdout(true);
}

// The check of a whole build makes each prefab once and copies it for its further instances; the
// scenes it checks must be the scenes the game plays, built from their files.
TEST(SceneDumpTest, TheScenesTheCheckMakesFromCopiesAreTheScenesBuiltFromTheFiles) {
  Log::SetStdout(false);
  for (const std::string& folder : {std::string(DICETRAIL_SOURCE_DIR) + "/levels",
                                    kLevels + "six_frame", kLevels + "six_classic"}) {
    SCOPED_TRACE(folder);
    LevelLibrary library(folder, AllTypes());
    std::map<int, std::string> checked;
    const std::vector<std::string> problems = library.Validate(
        [&](int buildIndex, const Scene& scene) { checked[buildIndex] = DumpScene(scene); });
    EXPECT_EQ(problems, std::vector<std::string>{});
    ASSERT_EQ(static_cast<int>(checked.size()), library.SceneCount());
    for (const auto& [buildIndex, dump] : checked) {
      SCOPED_TRACE("scene " + std::to_string(buildIndex));
      EXPECT_EQ(dump, DumpBuiltScene(library, buildIndex));
    }
  }
  Log::SetStdout(true);
}

// A copy that the level's own fields make invalid is named as the instance built from the file
// is: the level file, the object and the prefab that made it, even when the prefab was first
// built for another level, long checked and gone.
TEST(SceneDumpTest, ACopyMadeInvalidByItsLevelNamesTheLevelAndThePrefab) {
  namespace fs = std::filesystem;
  Log::SetStdout(false);
  const fs::path folder =
      fs::temp_directory_path() / ("dicetrail-copies-" + std::to_string(::getpid()));
  fs::remove_all(folder);
  fs::copy(fs::path(DICETRAIL_SOURCE_DIR) / "levels", folder, fs::copy_options::recursive);
  std::ifstream in(folder / "level30.json", std::ios::binary);
  std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  in.close();
  const std::string dog = R"("fields": {"DogTile": {)";
  const std::size_t at = text.find(dog);
  ASSERT_NE(at, std::string::npos);
  text.insert(at + dog.size(), R"("_moveTime": 0, )");
  std::ofstream(folder / "level30.json", std::ios::binary | std::ios::trunc) << text;

  LevelLibrary library(folder.string(), AllTypes());
  const std::vector<std::string> problems = library.Validate();
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("/level30.json: object 't"), std::string::npos) << problems[0];
  EXPECT_NE(problems[0].find("' (made by prefabs/tiles/dog_tile.json): field 'DogTile._moveTime': "
                             "the meter's swing time must be more than 0 seconds (it is 0)"),
            std::string::npos)
      << problems[0];
  fs::remove_all(folder);
  Log::SetStdout(true);
}

}  // namespace
}  // namespace dt
