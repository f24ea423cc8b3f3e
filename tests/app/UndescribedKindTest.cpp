// A tile kind that does not say what landing on it does is refused by every tool that would
// have to model it, with its name, and never taken for a plain tile: `generate --kinds`, the
// analyser reading a level, and `validate`.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "app/GameTypes.h"
#include "app/LevelRules.h"
#include "app/analysis/Analysis.h"
#include "app/analysis/Generator.h"
#include "app/analysis/LevelModel.h"
#include "board/Tile.h"
#include "platform/LevelLibrary.h"
#include "platform/Log.h"
#include "platform/TypeRegistry.h"

namespace dt {
namespace {

namespace fs = std::filesystem;

// Added the way a new kind is, but without its Model.
class UndescribedTile : public Tile {};

class UndescribedKindTest : public ::testing::Test {
 protected:
  UndescribedKindTest() {
    AllTypes().Add<UndescribedTile>("UndescribedTile", "Tile");
    Log::SetStdout(false);
  }
  ~UndescribedKindTest() override { Log::SetStdout(true); }
};

TEST_F(UndescribedKindTest, GenerateRefusesItByName) {
  std::vector<std::string> kinds;
  std::string error;
  EXPECT_FALSE(ParseKinds("money,undescribed", &kinds, &error));
  EXPECT_NE(error.find("'undescribed' (UndescribedTile) does not say what landing on it does"),
            std::string::npos)
      << error;
  EXPECT_TRUE(ParseKinds("money,bandit", &kinds, &error)) << error;
}

// `generate --help` lists what PlacedKinds gives: every registered kind but the goal and one
// that says nothing.
TEST_F(UndescribedKindTest, GenerateListsEveryKindItPlacesButNotThisOne) {
  std::vector<std::string> placed = PlacedKinds();
  std::sort(placed.begin(), placed.end());
  const std::vector<std::string> shipped = {
      "bandit",    "bank",     "barbershop", "boutique",     "dog",       "gym",        "money",
      "policemen", "power_up", "spinner",    "train_killer", "train_win", "tree_killer"};
  EXPECT_EQ(placed, shipped);
}

TEST_F(UndescribedKindTest, TheAnalyserAndValidateRefuseALevelThatHoldsIt) {
  Tile plain;
  EXPECT_NO_THROW(DescribeTile(plain, nullptr)) << "the plain tile says that nothing happens";

  // The money sandbox with its money tile replaced by the undescribed kind.
  const fs::path dir =
      fs::temp_directory_path() / ("dicetrail-undescribed-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  const fs::path source = fs::path(DICETRAIL_SOURCE_DIR) / "tests/levels/money";
  fs::create_directories(dir);
  for (const char* file : {"build.json", "startup.json", "level.json"})
    fs::copy_file(source / file, dir / file);
  fs::create_directory_symlink(fs::path(DICETRAIL_SOURCE_DIR) / "levels/prefabs", dir / "prefabs");
  std::stringstream text;
  text << std::ifstream(dir / "level.json").rdbuf();
  const std::string edited = std::regex_replace(
      text.str(),
      std::regex(R"("prefab": "prefabs/tiles/money_tile.json", (.*?), "fields": \{[^}]*\}\})"),
      R"("components": [{"type": "UndescribedTile"}], $1)");
  ASSERT_NE(edited, text.str());
  std::ofstream(dir / "level.json") << edited;

  LevelLibrary library(dir.string(), AllTypes());
  try {
    AnalyseBuild(library, AnalysisOptions{});
    ADD_FAILURE() << "the analyser modelled a kind that says nothing";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("level.json: object 't01': the tile kind "
                                         "UndescribedTile does not say what landing on it does"),
              std::string::npos)
        << e.what();
  }
  bool named = false;
  for (const std::string& problem : CheckLevelRules(library))
    named = named || problem.find(
                         "object 't01': field 'UndescribedTile.type': the kind does not "
                         "say what landing on it does") != std::string::npos;
  EXPECT_TRUE(named);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace dt
