// Names of art and sound come from the declared lists: the shipped levels and the game's code use
// only declared ones, and `validate` names each undeclared one with its file, object and field.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "app/GameTypes.h"
#include "app/LevelNames.h"
#include "platform/AssetNames.h"
#include "platform/LevelLibrary.h"
#include "platform/Log.h"

namespace dt {
namespace {

namespace fs = std::filesystem;

// The fixture copies the shipped levels to a temporary folder, Edit changes one name in the copy,
// and Problems loads a folder and returns what CheckLevelNames finds. An empty list means that no
// undeclared name was found. The names in the code are checked apart from this, by searching the
// source tree for calls with a literal name and looking each one up in the same kind of list.
const fs::path kSource = DICETRAIL_SOURCE_DIR;

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Builds a new library for each call, so files edited since the last call are read again.
std::vector<std::string> Problems(const fs::path& folder) {
  LevelLibrary library(folder.string(), AllTypes());
  return CheckLevelNames(library, AllTypes());
}

// Switching the log off standard output is a setting that outlives the fixture, so the destructor
// has to switch it back on for later tests.
class LevelNamesTest : public ::testing::Test {
 protected:
  LevelNamesTest() {
    dir = fs::temp_directory_path() / ("dicetrail-names-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::copy(kSource / "levels", dir, fs::copy_options::recursive);
    Log::SetStdout(false);
  }
  ~LevelNamesTest() override {
    Log::SetStdout(true);
    fs::remove_all(dir);
  }
  // The pattern is a regular expression, so a literal bracket in the JSON must be escaped as in
  // \[. Only the first match changes.
  void Edit(const std::string& file, const std::string& pattern, const std::string& replacement) {
    const std::string text = ReadAll(dir / file);
    std::string edited = std::regex_replace(text, std::regex(pattern), replacement,
                                            std::regex_constants::format_first_only);
    // A pattern that no longer matches fails here. Otherwise the levels would stay valid and the
    // cause would be hard to see.
    ASSERT_NE(edited, text) << pattern;
    std::ofstream(dir / file) << edited;
  }
  fs::path dir;
};

TEST_F(LevelNamesTest, TheShippedLevelsNameOnlyDeclaredArt) {
  EXPECT_EQ(Problems(kSource / "levels"), std::vector<std::string>{});
}

// Several edits are made in prefabs, while the message names the object in the scene: 't01/coin'
// is the part 'coin' inside the track's object 't01'.
TEST_F(LevelNamesTest, EachUndeclaredNameIsNamedWithItsFileObjectAndField) {
  struct Case {
    const char* file;
    const char* pattern;
    const char* replacement;
    const char* expected;
  } cases[] = {
      {"prefabs/tiles/money_tile.json", R"("_mesh": "tile")", R"("_mesh": "no_such_mesh")",
       "level1.json: object 't01': field 'MeshRenderer._mesh': 'no_such_mesh' is not a declared "
       "mesh"},
      {"prefabs/tiles/money_tile.json", R"("_initialState": "Collect")",
       R"("_initialState": "Colect")",
       "level1.json: object 't01/coin': field 'Animator._initialState': 'Colect' is not a "
       "declared animation state"},
      {"prefabs/tiles/dog_tile.json", R"("_clips": \["KnockOut", "Bite"\])",
       R"("_clips": ["KnockedOut", "Bite"])",
       "field 'Animator._clips': 'KnockedOut' is not a declared animation state"},
      {"prefabs/character.json", R"("_triggers": \["Idle", "Walk")",
       R"("_triggers": ["Idle", "Walks")",
       "field 'Animator._triggers': 'Walks' is not a declared animation state"},
      {"prefabs/hud.json", R"("_sprite": "power")", R"("_sprite": "powr")",
       "field 'Image._sprite': 'powr' is not a declared icon"},
      {"prefabs/worlds/meadow.json", R"("flowers")", R"("flower")",
       "field 'TrackScenery._nearMeshes': 'flower' is not a declared mesh"},
  };
  for (const Case& c : cases) {
    // Starts from a new copy, so a wrong name from the case before cannot add its own messages.
    fs::remove_all(dir);
    fs::copy(kSource / "levels", dir, fs::copy_options::recursive);
    Edit(c.file, c.pattern, c.replacement);
    const std::vector<std::string> problems = Problems(dir);
    ASSERT_FALSE(problems.empty()) << c.file << ": " << c.replacement;
    bool found = false;
    // Any of the messages may match, since one edited prefab can be used by several objects.
    for (const std::string& p : problems) found = found || p.find(c.expected) != std::string::npos;
    EXPECT_TRUE(found) << c.expected << "\nfirst: " << problems.front();
    EXPECT_EQ(problems.front().rfind(dir.string(), 0), 0u)
        << "names the file: " << problems.front();
  }
}

// The game's code names sounds and sprites as literals; each must be declared.
TEST(CodeNamesTest, EverySoundAndSpriteTheCodeNamesIsDeclared) {
  // Group 1 is the call and picks the list; group 2 is the name. Only a literal that is the sole
  // argument matches, so names passed in variables are not covered.
  const std::regex call(R"re((Sound::Play|SetSprite)\("([^"]*)"\))re");
  int seen = 0;
  for (const auto& entry : fs::recursive_directory_iterator(kSource / "src")) {
    if (entry.path().extension() != ".cpp" && entry.path().extension() != ".h") continue;
    const std::string text = ReadAll(entry.path());
    // The iterator points into text, which therefore has to outlive the loop.
    for (std::sregex_iterator m(text.begin(), text.end(), call), end; m != end; ++m) {
      const NameList& list = (*m)[1] == "Sound::Play" ? SoundNames() : IconNames();
      EXPECT_TRUE(list.Holds((*m)[2].str()))
          << entry.path() << ": " << (*m)[0] << " is not a declared " << list.what;
      ++seen;
    }
  }
  // Without this floor, an expression that no longer fits the code would match nothing and the
  // test would pass.
  EXPECT_GE(seen, 8) << "the scan finds the code's sounds";
}

TEST(AnimationStatesTest, StatesAreExactNamesLetterCaseAside) {
  EXPECT_TRUE(AnimationStateNames().Holds("Collect"));
  EXPECT_TRUE(AnimationStateNames().Holds("collect"));
  EXPECT_FALSE(AnimationStateNames().Holds("Colect"));
  EXPECT_FALSE(AnimationStateNames().Holds("Collected")) << "no longer a substring match";
  EXPECT_FALSE(MeshNames().Holds("Cube")) << "meshes keep their letter case";
}

}  // namespace
}  // namespace dt
