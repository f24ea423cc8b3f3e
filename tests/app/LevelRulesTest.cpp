// The game rules `validate` checks on a level folder, each broken on purpose in a copy of the
// shipped levels.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "app/GameTypes.h"
#include "app/LevelRules.h"
#include "platform/LevelLibrary.h"
#include "platform/Log.h"

namespace dt {
namespace {

namespace fs = std::filesystem;

// Copies the shipped levels to a temporary folder, spoils one file by a regex replacement and
// checks that CheckLevelRules names the file, object and field at fault. The unspoiled copy must
// give no problems, which shows that the complaints come from the edits. The folder is named by
// process id alone, so tests in one process reuse it in turn and each clears it first.
class LevelRulesTest : public ::testing::Test {
 protected:
  LevelRulesTest() {
    dir = fs::temp_directory_path() / ("dicetrail-rules-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::copy(fs::path(DICETRAIL_SOURCE_DIR) / "levels", dir, fs::copy_options::recursive);
    // The log switch is shared by the whole process, so the destructor has to turn it back on for
    // later tests.
    Log::SetStdout(false);
  }
  ~LevelRulesTest() override {
    Log::SetStdout(true);
    fs::remove_all(dir);
  }
  // Replaces every match of the pattern, not just the first, and $1 or $2 in the replacement puts
  // captured text back.
  void Edit(const std::string& file, const std::string& pattern, const std::string& replacement) {
    std::ifstream in(dir / file);
    std::stringstream text;
    text << in.rdbuf();
    std::string edited = std::regex_replace(text.str(), std::regex(pattern), replacement);
    // A pattern that no longer matches would leave the level valid, so it fails here by name,
    // before anything is written.
    ASSERT_NE(edited, text.str()) << pattern;
    std::ofstream(dir / file) << edited;
  }
  // Builds a new library for each call, so the rules see the folder as it stands after the edits.
  std::vector<std::string> Problems() {
    LevelLibrary library(dir.string(), AllTypes());
    return CheckLevelRules(library);
  }
  fs::path dir;
};

TEST_F(LevelRulesTest, TheShippedLevelsKeepEveryRule) {
  EXPECT_TRUE(Problems().empty());
}

TEST_F(LevelRulesTest, EachBrokenRuleIsNamed) {
  struct Case {
    const char* file;
    const char* pattern;
    const char* replacement;
    const char* expected;
  } cases[] = {
      {"level1.json", R"("prefabs/tiles/win_tile.json")", R"("prefabs/tiles/tile.json")",
       "level1.json: object 't11': field 'Tile.type': the last tile of the track is not a goal"},
      {"level1.json",
       R"("id": "t02", "prefab": "prefabs/tiles/power_up_tile.json"(.*?), "fields": \{[^}]*\}\})",
       R"("id": "t02", "prefab": "prefabs/tiles/tree_killer_tile.json"$1)",
       "level1.json: object 't02': field 'TreeKillerTile.type': the tutorial walks onto this tile "
       "(2 steps"},
      {"level1.json", R"("_health": 2, )", R"("_health": 200, )",
       "level1.json: object 't08': field 'BanditTile._health': 200 is more than the"},
      {"level1.json", R"("_bankView": "bank", )", "",
       "level1.json: object 't05': field 'BankTile.type': the board's _bankView is not set"},
      {"level2.json", R"((\{"id": "game", "name": "GameService", )(.*))",
       "$1$2,\n    {\"id\": \"game2\", \"name\": \"GameService\", $2",
       "level2.json: object 'game2': field 'GameService.type': a second GameService"},
      {"level2.json", R"("id": "t01", "prefab": "prefabs/tiles/money_tile.json", )",
       R"("id": "t01", "prefab": "prefabs/tiles/money_tile.json", "fields": {"MoneyTile": {"_moneyCount": null}}, )",
       "level2.json: object 't01': field 'MoneyTile._moneyCount': not set"},
      {"level1.json", R"("_health": 2, )", R"("_health": 2, "_healthText": null, )",
       "level1.json: object 't08': field 'BanditTile._healthText': not set"},
  };
  for (const Case& c : cases) {
    // Restoring the folder for each case keeps one broken rule from showing up in the next.
    fs::remove_all(dir);
    fs::copy(fs::path(DICETRAIL_SOURCE_DIR) / "levels", dir, fs::copy_options::recursive);
    Edit(c.file, c.pattern, c.replacement);
    auto problems = Problems();
    ASSERT_FALSE(problems.empty()) << c.expected;
    bool found = false;
    // One edit may break several rules, so the expected text can be in any of the problems.
    for (auto& p : problems) found = found || p.find(c.expected) != std::string::npos;
    EXPECT_TRUE(found) << c.expected << "\nfirst problem: " << problems[0];
  }
}

}  // namespace
}  // namespace dt
