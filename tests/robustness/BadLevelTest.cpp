// Level files are untrusted input: every bad file, bad value or bad reference is refused when the
// level loads, with a message that names the file, the object and the field, and the game exits
// with 1 saying so. Each case changes one thing in a copy of the win_loop sandbox.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/GameTypes.h"
#include "platform/LevelLibrary.h"
#include "platform/Scene.h"
#include "robustness/ChildProcess.h"

namespace dt {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The root of the source tree comes from a macro the build defines. Paths are appended with a
// leading slash, and the same root serves the sandbox, the shared prefabs and the shipped levels.
const std::string kSource = DICETRAIL_SOURCE_DIR;

// A file that cannot be opened leaves the stream empty, and parsing an empty stream throws, so a
// missing sandbox file stops the test with a parse error instead of passing on an empty document.
json ReadJson(const fs::path& path) {
  std::ifstream in(path);
  return json::parse(in);
}

// The level folder of one case: the win_loop sandbox's files, to be changed before writing.
struct Level {
  // These initialisers read the files again for each Level, so an edit made by one case cannot
  // leak into the next.
  json build = ReadJson(kSource + "/tests/levels/win_loop/build.json");
  json level = ReadJson(kSource + "/tests/levels/win_loop/level.json");
  std::string text;  // written as level.json instead of `level` when set

  // Returns a reference into `level`, so assigning through it changes what is later written. The
  // reference lasts until the objects array is erased from or grown.
  json& Object(const std::string& id) {
    for (json& object : level["objects"])
      if (object["id"] == id) return object;
    // Throwing turns a renamed or removed sandbox object into a clear test error; otherwise the
    // edit would have nothing to change.
    throw std::logic_error("the sandbox has no object " + id);
  }
  // The non-const operator[] creates missing keys, so a case can set a field that the sandbox file
  // leaves out. The fields are grouped by component type, as in "WinView", then "_startShowDelay".
  json& Fields(const std::string& id, const std::string& type) {
    return Object(id)["fields"][type];
  }
  // Reaches an object that a prefab brings in, which has no entry of its own in level.json. For
  // ("dice", "die1", "DiceCube") the value lands in the "dice" object under overrides, die1,
  // fields, DiceCube, and the loader reports the object as 'dice/die1'.
  json& OverrideFields(const std::string& id, const std::string& inner, const std::string& type) {
    return Object(id)["overrides"][inner]["fields"][type];
  }
  // Counts on GameService being the first component of "game". Here the fields sit directly in a
  // component entry beside its "type", not under a type name as in Fields().
  json& GameFields() { return Object("game")["components"][0]["fields"]; }
  // Swaps the whole field map along with the prefab, so values meant for the old tile type do not
  // stay behind. The id, parent and other keys of the object are kept, which leaves the tile in
  // its place on the board.
  void ReplaceTile(const std::string& id, const std::string& prefab, json fields) {
    json& tile = Object(id);
    tile["prefab"] = prefab;
    tile["fields"] = std::move(fields);
  }
};

// Numbers from 0: Ids("spinner/segment", 7) gives spinner/segment0 to spinner/segment6.
std::vector<std::string> Ids(const std::string& prefix, int count) {
  std::vector<std::string> ids;
  for (int i = 0; i < count; ++i) ids.push_back(prefix + std::to_string(i));
  return ids;
}

// Numbers from 1, unlike Ids(): FaceIds(5) gives dice/die1Face1 to dice/die1Face5.
std::vector<std::string> FaceIds(int count) {
  std::vector<std::string> ids;
  for (int i = 1; i <= count; ++i) ids.push_back("dice/die1Face" + std::to_string(i));
  return ids;
}

// One row of the table: a readable name that also becomes the test's name, an edit applied to a
// fresh Level, and the pieces of message that must appear. `expected` needs at least one entry,
// since the test reads expected[0].
struct BadLevel {
  std::string name;
  std::function<void(Level&)> edit;
  // Parts of the message: the first names the file (inside the folder) and the object.
  std::vector<std::string> expected;
};

// googletest finds this by argument lookup and uses it to show the parameter; without it a failing
// case would be printed as raw bytes.
void PrintTo(const BadLevel& bad, std::ostream* out) {
  *out << bad.name;
}

// Inputs the fuzzer once turned into a fault (see fuzz/), kept so they stay refused.
const std::vector<BadLevel>& FuzzFindings() {
  // Entries put here are appended to Cases() and go through the same test as the rest. While the
  // list is empty it adds no cases.
  static const std::vector<BadLevel> findings = {};
  return findings;
}

// The table is built once, on the first call, and returned by reference. The lambdas run later,
// inside the test, each on its own Level.
const std::vector<BadLevel>& Cases() {
  static const std::vector<BadLevel> cases = [] {
    std::vector<BadLevel> all = {
        // Values that load but would fault the game later.
        {"a level reward at the top of the int range",
         [](Level& l) { l.GameFields()["_levelReward"] = 2147483647; },
         {"level.json: object 'game': field 'GameService._levelReward': 2147483647 is outside "
          "-1000000 to 1000000"}},
        {"a money tile's amount at the bottom of the int range",
         [](Level& l) {
           // The LL suffix keeps the number 64 bits wide. The value still fits a 32-bit int, so it
           // must be the field's own range that refuses it. The nested braces build the object
           // {"MoneyTile": {"_minValue": ...}}.
           l.ReplaceTile("t01", "prefabs/tiles/money_tile.json",
                         {{"MoneyTile", {{"_minValue", -2147483648LL}}}});
         },
         {"level.json: object 't01'", "field 'MoneyTile._minValue': -2147483648 is outside"}},
        {"a win screen delay of 3e38 s",
         [](Level& l) { l.Fields("win", "WinView")["_startShowDelay"] = 3e38; },
         {"level.json: object 'win'", "field 'WinView._startShowDelay'", "is outside"}},
        {"a lose screen delay of 100 s",
         [](Level& l) { l.Fields("lose", "LoseView")["_startShowDelay"] = 100; },
         {"level.json: object 'lose'", "field 'LoseView._startShowDelay'", "is outside 0 to 60"}},
        {"a step time of 3e38 s",
         [](Level& l) { l.Fields("character", "Character")["_tileTimeMove"] = 3e38; },
         {"level.json: object 'character'", "field 'Character._tileTimeMove'"}},
        {"a wheel turn of 3e38 s",
         [](Level& l) { l.Fields("spinner", "SpinnerView")["_circleRotateTime"] = 3e38; },
         {"level.json: object 'spinner'", "field 'SpinnerView._circleRotateTime'"}},
        {"a button of negative size",
         [](Level& l) {
           // Two numbers in braces become a JSON array, here [-200, 80]. The height is within 0 to
           // 10000, so the message has to single out the width.
           l.OverrideFields("win", "next", "Button")["_size"] = {-200, 80};
         },
         {"level.json: object 'win'", "field 'Button._size': -200 is outside 0 to 10000"}},
        {"a button of huge size",
         [](Level& l) {
           // The mirror of the case above: 200 is in range and the second number is not, which
           // shows that both entries are checked.
           l.OverrideFields("win", "next", "Button")["_size"] = {200, 1e30};
         },
         {"level.json: object 'win'", "field 'Button._size'"}},
        {"a dog's swing time of 0",
         [](Level& l) {
           // The tile's field map is replaced, so the meter reference has to be given again next
           // to the swing time under test.
           l.ReplaceTile("t01", "prefabs/tiles/dog_tile.json",
                         {{"DogTile", {{"_moveTime", 0}, {"_tapToTime", "meter"}}}});
         },
         {"level.json: object 't01' (made by prefabs/tiles/dog_tile.json): field "
          "'DogTile._moveTime': the meter's swing time must be more than 0 seconds (it is 0)"}},
        {"a bandit's negative swing time",
         [](Level& l) {
           l.ReplaceTile("t01", "prefabs/tiles/bandit_tile.json",
                         {{"BanditTile", {{"_moveTime", -1}, {"_tapToTime", "meter"}}}});
         },
         {"level.json: object 't01' (made by prefabs/tiles/bandit_tile.json): field "
          "'BanditTile._moveTime'",
          "(it is -1)"}},
        {"policemen's negative swing time",
         [](Level& l) {
           // A fraction below zero: cut to a whole number, -0.25 would become 0, so the check has
           // to work on the value as written.
           l.ReplaceTile("t00", "prefabs/tiles/policemen_tile.json",
                         {{"PolicemenTile", {{"_moveTime", -0.25}, {"_tapToTime", "meter"}}}});
         },
         {"level.json: object 't00' (made by prefabs/tiles/policemen_tile.json): field "
          "'PolicemenTile._moveTime'"}},
        {"a wheel of seven segments",
         [](Level& l) {
           // Seven ids, segment0 to segment6, one short of the eight the wheel needs. The ids
           // themselves are well formed, so the count is what is wrong.
           l.Fields("spinner", "SpinnerView")["_spinnerOptions"] = Ids("spinner/segment", 7);
         },
         {"level.json: object 'spinner' (made by prefabs/dialogs/spinner.json): field "
          "'SpinnerView._spinnerOptions': the wheel has 8 segments; the list has 7"}},
        {"a wheel without segments",
         [](Level& l) { l.Fields("spinner", "SpinnerView")["_spinnerOptions"] = json::array(); },
         {"level.json: object 'spinner' (made by prefabs/dialogs/spinner.json): field "
          "'SpinnerView._spinnerOptions'",
          "the list has 0"}},
        {"a wheel with an empty segment",
         [](Level& l) {
           json options = Ids("spinner/segment", 8);
           // The list keeps its length of eight, so a check of the count alone would let it
           // through; the entry has to be looked at too.
           options[3] = nullptr;
           l.Fields("spinner", "SpinnerView")["_spinnerOptions"] = options;
         },
         {"level.json: object 'spinner' (made by prefabs/dialogs/spinner.json): field "
          "'SpinnerView._spinnerOptions': entry 3 is empty"}},
        {"a die with five face markers",
         [](Level& l) { l.OverrideFields("dice", "die1", "DiceCube")["_sides"] = FaceIds(5); },
         {"level.json: object 'dice/die1' (made by prefabs/dice.json): field 'DiceCube._sides'",
          "the list has 5"}},
        {"a die with an empty face marker",
         [](Level& l) {
           json sides = FaceIds(6);
           // Entries are counted from 0 while the markers are named from 1, so emptying die1Face6
           // is reported as entry 5.
           sides[5] = nullptr;
           l.OverrideFields("dice", "die1", "DiceCube")["_sides"] = sides;
         },
         {"level.json: object 'dice/die1' (made by prefabs/dice.json): field 'DiceCube._sides': "
          "entry 5 is "
          "empty"}},
        {"a die with five rotations",
         [](Level& l) {
           // Each inner list is one rotation of three numbers. The triples are complete, and the
           // outer list is one short of a die's six faces.
           l.OverrideFields("dice", "die1", "DiceCube")["_rotations"] =
               json::array({{0, 0, 0}, {90, 0, 0}, {0, 0, 90}, {0, 0, -90}, {-90, 0, 0}});
         },
         {"level.json: object 'dice/die1' (made by prefabs/dice.json): field 'DiceCube._rotations'",
          "the list has 5"}},
        {"a picker with five dice pictures",
         [](Level& l) {
           l.OverrideFields("hud", "picker", "DicePicker")["_diceSprites"] =
               json::array({"dice_1", "dice_2", "dice_3", "dice_4", "dice_5"});
         },
         {"level.json: object 'hud/picker' (made by prefabs/hud.json): field "
          "'DicePicker._diceSprites'",
          "the list has 5"}},
        {"a board without tiles",
         [](Level& l) {
           json& objects = l.level["objects"];
           // Goes from the back because erasing moves later elements down, and a forward loop
           // would skip the one that follows. The test comes before the decrement: with 3 objects
           // the body sees 2, 1, 0, and an empty array never enters it, so the unsigned index does
           // not wrap inside the loop.
           for (std::size_t i = objects.size(); i-- > 0;)
             if (objects[i].value("parent", "") == "board") objects.erase(i);
         },
         {"level.json: object 'board': field 'Tiles._tiles': the board has no tile below it"}},
        {"a board whose tiles are all inactive",
         [](Level& l) {
           // The tiles stay below the board, so this differs from the case above: inactive tiles
           // must not count. The three ids have to cover all of the sandbox's tiles, or an active
           // one would keep the board valid.
           for (const char* id : {"t00", "t01", "t02"}) l.Object(id)["active"] = false;
         },
         {"level.json: object 'board': field 'Tiles._tiles'"}},
        // What the loader refused already, kept here so it stays refused.
        {"a build without a level scene",
         [](Level& l) { l.build["scenes"] = json::array({"startup.json"}); },
         {"build.json: field 'scenes'"}},
        {"a scene outside the level folder",
         [](Level& l) { l.build["scenes"][1] = "../outside.json"; },
         {"build.json: field 'scenes': '../outside.json' must be a relative path inside the level "
          "folder"}},
        {"a prefab outside the level folder",
         [](Level& l) { l.Object("t00")["prefab"] = "../outside.json"; },
         {"level.json: object 't00': field 'prefab': '../outside.json' must be a relative path "
          "inside the level folder"}},
        {"a prefab by absolute path",
         [](Level& l) { l.Object("t00")["prefab"] = kSource + "/levels/prefabs/tiles/tile.json"; },
         {"level.json: object 't00': field 'prefab'"}},
        {"a prefab that is not there",
         [](Level& l) { l.Object("t00")["prefab"] = "prefabs/tiles/no_such_tile.json"; },
         {"level.json: object 't00': field 'prefab': prefabs/tiles/no_such_tile.json: the file "
          "cannot be read"}},
        {"a prefab that includes itself",
         [](Level& l) { l.Object("t00")["prefab"] = "level.json"; },
         {"level.json: object 't00': field 'prefab': level.json includes itself"}},
        {"a value of the wrong type",
         [](Level& l) { l.GameFields()["_levelReward"] = "five"; },
         {"level.json: object 'game': field 'GameService._levelReward': expected an integer"}},
        {"an integer outside 32 bits",
         [](Level& l) { l.GameFields()["_levelReward"] = 3000000000LL; },
         {"level.json: object 'game': field 'GameService._levelReward': integer outside the "
          "32-bit range"}},
        {"an integer above 64 bits signed, which reads as -1 when taken as signed",
         [](Level& l) { l.GameFields()["_levelReward"] = 18446744073709551615ULL; },
         {"level.json: object 'game': field 'GameService._levelReward': integer outside the "
          "32-bit range"}},
        {"a name that is not a string",
         [](Level& l) { l.Object("camera")["name"] = 5; },
         {"level.json: object 'camera': field 'name': expected a string"}},
        {"a reference to no object",
         [](Level& l) { l.GameFields()["_tiles"] = "nowhere"; },
         {"level.json: object 'game': field 'GameService._tiles': refers to 'nowhere', which is "
          "not an object of this scene"}},
        {"a reference to an object of another kind",
         [](Level& l) { l.GameFields()["_tiles"] = "camera"; },
         {"level.json: object 'game': field 'GameService._tiles': refers to 'camera', which has "
          "no Tiles"}},
        {"a reference into a prefab's inside that is not there",
         [](Level& l) { l.GameFields()["_inGameView"] = "hud/nothing"; },
         {"level.json: object 'game': field 'GameService._inGameView': refers to 'hud/nothing'"}},
        {"a field the type does not have",
         [](Level& l) { l.GameFields()["_lives"] = 3; },
         {"level.json: object 'game': field 'GameService._lives' is not a field of GameService"}},
        {"a component type nobody knows",
         [](Level& l) { l.Object("game")["components"][0]["type"] = "GameServise"; },
         {"level.json: object 'game': component type 'GameServise' is not known"}},
        {"a parent listed later",
         [](Level& l) { l.Object("camera")["parent"] = "game"; },
         {"level.json: object 'camera': field 'parent': 'game' is not an object listed before it"}},
        {"an id used twice",
         [](Level& l) { l.Object("t01")["id"] = "t00"; },
         {"level.json: object 't00': the id is used twice in this file"}},
        {"a position of two numbers",
         [](Level& l) {
           // Both entries are valid numbers, so the length of the array is what must be refused.
           l.Object("t01")["position"] = json::array({0, 1});
         },
         {"level.json: object 't01': field 'position': expected an array of 3 numbers"}},
        {"an override of an object the prefab lacks",
         [](Level& l) {
           // The override's content, {"active": false}, is well formed; the misspelt inner id is
           // the one thing wrong.
           l.Object("hud")["overrides"]["pickr"] = {{"active", false}};
         },
         {"level.json: object 'hud' (override of 'pickr' in prefabs/hud.json): the prefab has no "
          "object with this id"}},
        {"a GameService without its win screen",
         [](Level& l) { l.GameFields().erase("_winView"); },
         {"level.json: object 'game': field 'GameService._winView': must refer to an object"}},
        {"a GameService without its lose screen",
         [](Level& l) { l.GameFields()["_loseView"] = nullptr; },
         {"level.json: object 'game': field 'GameService._loseView': must refer to an object"}},
        {"a GameService without its menu",
         [](Level& l) { l.GameFields().erase("_menuView"); },
         {"level.json: object 'game': field 'GameService._menuView': must refer to an object"}},
        {"a GameService without its HUD",
         [](Level& l) { l.GameFields().erase("_inGameView"); },
         {"level.json: object 'game': field 'GameService._inGameView': must refer to an object"}},
        {"a GameService without its board",
         [](Level& l) { l.GameFields().erase("_tiles"); },
         {"level.json: object 'game': field 'GameService._tiles': must refer to an object"}},
        {"a GameService without its character",
         [](Level& l) { l.GameFields().erase("_character"); },
         {"level.json: object 'game': field 'GameService._character': must refer to an object"}},
        {"a dog's swing time of 1e-30 s",
         [](Level& l) {
           // Above zero, so it passes the "more than 0" rule that refuses a swing time of 0 and
           // has to be caught by the 0.1 to 60 range, which has its own message.
           l.ReplaceTile("t01", "prefabs/tiles/dog_tile.json",
                         {{"DogTile", {{"_moveTime", 1e-30}, {"_tapToTime", "meter"}}}});
         },
         {"level.json: object 't01' (made by prefabs/tiles/dog_tile.json): field "
          "'DogTile._moveTime': the meter's swing time must be from 0.1 to 60 seconds (it is "
          "1e-30)"}},
        {"a bandit's swing time of two days",
         [](Level& l) {
           // 174638 / 86400 is about 2.02 days, far above the upper bound of 60 seconds.
           l.ReplaceTile("t01", "prefabs/tiles/bandit_tile.json",
                         {{"BanditTile", {{"_moveTime", 174638}, {"_tapToTime", "meter"}}}});
         },
         {"level.json: object 't01' (made by prefabs/tiles/bandit_tile.json): field "
          "'BanditTile._moveTime'",
          "(it is 174638)"}},
        {"a number too large for a double",
         [](Level& l) { l.text = "{\n  \"objects\": [1e400]}"; },
         {"level.json: not valid JSON (line 2, column 15: number overflow parsing '1e400')"}},
        {"a NUL in a scene's file name",
         [](Level& l) { l.build["scenes"][1] = std::string("lev\0el.json", 11); },
         {"lev\\u0000el.json: the file cannot be read (No such file or directory)"}},
        {"a build of 1001 scenes",
         [](Level& l) {
           // json::array makes the one-element list plainly an array. The loop adds 1000 more, so
           // the build holds 1001 scenes, one over the limit. The names all refer to files that
           // exist, which leaves the count as the fault.
           l.build["scenes"] = json::array({"startup.json"});
           for (int i = 0; i < 1000; ++i) l.build["scenes"].push_back("level.json");
         },
         {"build.json: field 'scenes': 1001 scenes, more than the 1000 a build may hold"}},
        {"text that is not JSON",
         [](Level& l) { l.text = R"({"objects": [{"id": "a",)"; },
         {"level.json: not valid JSON"}},
        {"a scene that is a list",
         [](Level& l) { l.text = "[1, 2, 3]"; },
         {"level.json: expected an object with an \"objects\" array"}},
    };
    all.insert(all.end(), FuzzFindings().begin(), FuzzFindings().end());
    return all;
  }();
  return cases;
}

// Gives each case a private level folder on disk. The constructor lays down the parts that stay
// the same, Write() adds or replaces build.json and level.json, and the destructor removes the
// lot.
class BadLevelTest : public ::testing::TestWithParam<BadLevel> {
 protected:
  BadLevelTest() {
    // The process id keeps test processes running side by side apart, and the counter separates
    // cases within one process. In process 4242 the first two folders end in 4242-0 and 4242-1.
    dir_ = fs::temp_directory_path() /
           ("dicetrail-bad-level-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
    folder_ = dir_ / "levels";
    // Process ids are reused, so a run that was cut short may have left a folder of the same name.
    // It has to go before the new one is made, or the link and the copy below would fail on
    // existing files.
    fs::remove_all(dir_);
    fs::create_directories(folder_);
    // The prefabs are linked, not copied, so nothing in a test may write below this path. Removing
    // the folder later deletes the link and leaves the real prefabs alone.
    fs::create_directory_symlink(kSource + "/levels/prefabs", folder_ / "prefabs");
    // A readable scene file just above the level folder. Because it exists, the "../outside.json"
    // cases can be refused for leaving the folder and not merely for naming a missing file.
    std::ofstream(dir_ / "outside.json") << R"({"objects": [{"id": "x"}]})";
    fs::copy_file(kSource + "/tests/levels/win_loop/startup.json", folder_ / "startup.json");
  }
  ~BadLevelTest() override { fs::remove_all(dir_); }

  // May be called again for the same folder: opening the streams truncates the old files. Each
  // stream is a temporary that closes at the end of its statement, so the text is on disk before
  // the loader reads it.
  void Write(const Level& level) {
    std::ofstream(folder_ / "build.json") << level.build.dump(2);
    // Raw text wins when it is set. It is needed for content a json value cannot hold, such as the
    // number 1e400 or an unfinished object.
    std::ofstream(folder_ / "level.json")
        << (level.text.empty() ? level.level.dump(2) : level.text);
  }

  // Every problem the loader finds in the folder, one a line.
  std::string LoadProblems() {
    // Problems arrive in two ways, as a list from Validate() or as a thrown LoadError, and both
    // end up in one string. An empty result therefore means the folder loaded without complaint.
    // Exceptions of other types pass through and fail the test.
    try {
      LevelLibrary library(folder_.string(), AllTypes());
      std::string all;
      for (const std::string& problem : library.Validate()) all += problem + "\n";
      return all;
    } catch (const LoadError& e) {
      return e.what();
    }
  }

  // Shared by the whole process because googletest makes a new fixture object for each case; a
  // plain member would start at 0 every time.
  static inline int counter_ = 0;
  fs::path dir_;
  fs::path folder_;
};

// Checks a case twice: in this process through LevelLibrary, where the full path can be compared,
// and then by running the game itself on the same folder.
TEST_P(BadLevelTest, IsRefusedAtLoadNamingFileObjectAndField) {
  const BadLevel& bad = GetParam();
  Level level;
  Write(level);
  // Proves that the sandbox is valid before the edit, so problems found afterwards come from the
  // edit. ASSERT ends the case here, as later results would mean nothing.
  ASSERT_EQ(LoadProblems(), "") << "the unchanged sandbox must load";
  bad.edit(level);
  Write(level);

  const std::string problems = LoadProblems();
  // The first part names the file and the object and follows the folder; the others may come
  // anywhere.
  const std::string where = folder_.string() + "/" + bad.expected[0];
  EXPECT_NE(problems.find(where), std::string::npos) << problems;
  // Searches the whole text, so the loader may report further problems as well, but none of the
  // expected parts may be missing.
  for (const std::string& part : bad.expected)
    EXPECT_NE(problems.find(part), std::string::npos) << problems;

  // A separate process lets the test see the exit code and output a player would get, and a crash
  // there does not take the test down. The save file goes beside the level folder, not in it, and
  // is removed with it.
  auto run = test::ChildProcess::Run(
      DICETRAIL_BINARY, {"--headless", "--no-analytics", "--seed", "1", "--max-seconds", "2",
                         "--levels", folder_.string(), "--save", (dir_ / "save.db").string()});
  // Compares with exactly 1, since accepting any non-zero code would let a crash pass as a
  // refusal.
  EXPECT_EQ(run.exitCode, 1) << run.output;
  for (const std::string& part : bad.expected)
    EXPECT_NE(run.output.find(part), std::string::npos) << run.output;
}

INSTANTIATE_TEST_SUITE_P(Cases, BadLevelTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<BadLevel>& info) {
                           // googletest accepts letters, digits and underscores here and requires
                           // the names to be unique. "a dog's swing time of 0" becomes
                           // a_dog_s_swing_time_of_0, so two case names must differ in more than
                           // punctuation.
                           std::string name;
                           // The cast in the loop matters because isalnum is undefined for
                           // negative values, which a plain char can hold.
                           for (char c : info.param.name)
                             name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return name;
                         });

// Goes through the program's validate command, so its exit code and closing message are tested
// together with the shipped levels.
TEST(ShippedLevelsTest, TheShippedFolderValidates) {
  auto run = test::ChildProcess::Run(DICETRAIL_BINARY, {"validate", kSource + "/levels"});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("all valid"), std::string::npos) << run.output;
}

// Takes each entry of the directory as a level folder, so a new sandbox is covered without a
// change here. A LoadError is not caught and fails the test.
TEST(ShippedLevelsTest, EverySandboxLevelLoads) {
  for (auto& entry : fs::directory_iterator(kSource + "/tests/levels")) {
    // Adds the folder to failure messages, which otherwise would not tell which turn of the loop
    // went wrong.
    SCOPED_TRACE(entry.path().string());
    LevelLibrary library(entry.path().string(), AllTypes());
    // Comparing with an empty list, not just testing for emptiness, makes a failure print the
    // problems found.
    EXPECT_EQ(library.Validate(), std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace dt
