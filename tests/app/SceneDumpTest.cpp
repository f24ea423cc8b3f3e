// The six levels written out object by object and as the standard frame plus a track build the
// same scenes: same objects in the same order, same poses, components, values and references.

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace dt
