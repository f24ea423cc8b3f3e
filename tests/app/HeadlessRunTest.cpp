// The game as scripts outside the repository drive it: the binary run headless with an input
// script, its output, its exit codes and its save.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/TextFile.h"

namespace dt {
namespace {

namespace fs = std::filesystem;

// Each test drives the binary through Run, which captures the child's output, then checks the exit
// code together with a fragment of the text. The fixture gives each test a temporary folder for
// the script, the save, the cache and any copy of the levels that the test spoils. Runs within one
// test share that folder, so the save and the remembered checks carry over from one to the next,
// which the cache test depends on. Where no level may start, the tests look for the absence of
// _currentSceneIndex, which a fresh start prints.
struct RunResult {
  int exitCode = -1;
  std::string output;
};

// The folder's name joins the process id and the test's name, so tests running side by side in
// separate processes keep their saves and caches apart.
class HeadlessRunTest : public ::testing::Test {
 protected:
  HeadlessRunTest() {
    dir = fs::temp_directory_path() /
          ("dicetrail-run-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Process ids are reused, so a run that was killed may have left a folder of this name; its
    // save or cache would change what the test sees.
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  ~HeadlessRunTest() override { fs::remove_all(dir); }

  // The paths, levels and extra go into the command unquoted and the shell splits them at spaces,
  // which is how extra carries several flags at once. It also follows the fixed flags, so a test
  // can give --seed a second time. The stream for the script is a temporary, closed before the
  // child starts, so the child reads the whole text.
  RunResult Run(const std::string& script, const std::string& extra = "",
                const std::string& levels = std::string(DICETRAIL_SOURCE_DIR) + "/levels") {
    // An empty script leaves --input to extra.
    std::ofstream(dir / "script.txt") << script;
    const std::string input = script.empty() ? "" : " --input " + (dir / "script.txt").string();
    // The remembered level checks go to a cache folder of the test's own.
    std::string command =
        "XDG_CACHE_HOME=" + (dir / "cache").string() + " " + std::string(DICETRAIL_BINARY) +
        " --headless --seed 7 --no-analytics --save " + (dir / "save.db").string() + " --levels " +
        levels + input + " " + extra + " 2>&1";
    RunResult result;
    FILE* pipe = popen(command.c_str(), "r");
    std::array<char, 4096> buffer;
    // Reads until the child closes its end. Stopping earlier could leave a talkative child blocked
    // on a full pipe, or end it with a broken one.
    while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe))
      result.output.append(buffer.data(), n);
    int status = pclose(pipe);
    // An end that is not a normal exit becomes -1. If the shell outlives a child killed by a
    // signal, it reports 128 plus the signal's number. Neither can be mistaken for the codes 0 to
    // 3 expected here.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
  }
  fs::path dir;
};

TEST_F(HeadlessRunTest, AFreshSaveStartsAtTheFirstLevelAndTheMenuClosesOnATap) {
  // The counter is printed as active before the tap, so the menu being inactive afterwards is the
  // tap's effect. The five frames let the game act on the tap before the menu is printed again.
  RunResult r =
      Run("until MenuView\nprint MenuView._levelCounter\ntap 360 640\nframes 5\nprint "
          "MenuView\nquit\n");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("_currentLevel 0 , _currentSceneIndex 1"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("> MenuView._levelCounter: active \"LEVEL 1\""), std::string::npos)
      << r.output;
  EXPECT_NE(r.output.find("> MenuView: inactive"), std::string::npos) << r.output;
}

TEST_F(HeadlessRunTest, AFailedCommandExitsWithThreeAndTheReason) {
  RunResult r = Run("until MenuView\nclick WinView._next\n");
  EXPECT_EQ(r.exitCode, 3) << r.output;
  EXPECT_NE(r.output.find("line 2 (click): the button 'WinView._next' is not shown"),
            std::string::npos)
      << r.output;
  // The 0.5 is the limit in seconds. Without it until would wait for its default of 30.
  r = Run("until NoSuchThing 0.5\n");
  EXPECT_EQ(r.exitCode, 3) << r.output;
  r = Run("hop\n");
  EXPECT_EQ(r.exitCode, 3) << r.output;
}

// Both scene files are well-formed JSON, so the refusal comes from resolving a reference:
// _levelCounter points to the id 'gone', and the one object in b.json is 'm'.
TEST_F(HeadlessRunTest, ABadLevelFolderExitsWithOneAndNamesTheProblem) {
  fs::create_directories(dir / "levels");
  std::ofstream(dir / "levels/build.json") << R"({"scenes": ["a.json", "b.json"]})";
  std::ofstream(dir / "levels/a.json")
      << R"({"objects": [{"id": "l", "components": [{"type": "LevelLoader"}]}]})";
  std::ofstream(dir / "levels/b.json")
      << R"({"objects": [{"id": "m", "components": [{"type": "MenuView", "fields": {"_levelCounter": "gone"}}]}]})";
  RunResult r = Run("frames 3\n", "", (dir / "levels").string());
  EXPECT_EQ(r.exitCode, 1) << r.output;
  EXPECT_NE(r.output.find("b.json: object 'm': field 'MenuView._levelCounter': refers to 'gone'"),
            std::string::npos)
      << r.output;
}

TEST_F(HeadlessRunTest, BadUsageExitsWithTwo) {
  // Goes straight to the binary without Run's fixed flags, so the unknown flag alone decides the
  // exit code.
  int status =
      std::system((std::string(DICETRAIL_BINARY) + " --no-such-flag > /dev/null 2>&1").c_str());
  EXPECT_EQ(WEXITSTATUS(status), 2);
}

// The code tells where the fault lies: 3 for a command inside the script, 2 for the command line,
// which includes a script path that is no regular file. Those two path cases leave the script
// empty so that Run adds no --input of its own.
TEST_F(HeadlessRunTest, HostileScriptsAndFlagsGetAMessageAndTheirExitCode) {
  struct Case {
    const char* name;
    std::string script;
    std::string extra;
    int exitCode;
    std::string said;
  };
  const std::string longPath(30000, 'A');
  // The large numbers sit beyond what an integer can hold: 18446744073709551616 is 2^64, one more
  // than the largest unsigned 64-bit value, and 2e19 is above it too. The cases with a bad flag
  // value carry the script "quit", so a value that was accepted would end the run with 0 instead
  // of leaving it going.
  const std::vector<Case> cases = {
      {"a path of 30,000 characters", "click " + longPath + "\n", "", 3, "no object at '"},
      {"an index beyond int", "click Button[99999999999999999999]\n", "", 3,
       "the scene has no Button number beyond the int range"},
      {"a wait of 1e300 s", "wait 1e300\n", "", 3, "line 1: wait needs seconds, 0 to 1000000000"},
      {"1e300 frames", "frames 1e300\n", "", 3, "line 1: frames needs a whole number"},
      {"2e19 frames", "frames 2e19\n", "", 3, "line 1: frames needs a whole number"},
      {"an until limit of 1e300 s", "until MenuView 1e300\n", "", 3,
       "line 1: until's limit must be seconds, 0 to 1000000000"},
      {"a folder as the script", "", "--input " + dir.string(), 2, "is a folder, not a file"},
      {"a device as the script", "", "--input /dev/zero", 2, "is not a regular file"},
      {"--max-seconds nan", "quit\n", "--max-seconds nan", 2, "--max-seconds"},
      {"--bot-skill nan", "quit\n", "--bot-skill nan", 2, "--bot-skill"},
      {"an oversize seed", "quit\n", "--seed 18446744073709551616", 2, "--seed"},
      {"a negative seed", "quit\n", "--seed -1", 2, "--seed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunResult r = Run(c.script, c.extra);
    // The output is cut to 2,000 characters because a message may repeat the path of 30,000.
    EXPECT_EQ(r.exitCode, c.exitCode) << r.output.substr(0, 2000);
    EXPECT_NE(r.output.find(c.said), std::string::npos) << r.output.substr(0, 2000);
  }
}

TEST_F(HeadlessRunTest, ALongWaitEndsAtTheTimeLimit) {
  // 10,000,000 s would be 600 million frames; the limit of 2 s ends the run, and the script with
  // it.
  RunResult r = Run("wait 1e7\nprint MenuView\n", "--max-seconds 2");
  // Reaching the time limit is a normal end, hence 0. The missing print shows that the script
  // stopped inside its wait rather than moving on to the next command.
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.output.find("> MenuView"), std::string::npos) << r.output;
}

// Only the second level is spoilt, and the script would not get past the first level's menu, so
// the refusal can come only from a check made ahead of play.
TEST_F(HeadlessRunTest, EveryLevelFileIsCheckedBeforeTheFirstLevelStarts) {
  const fs::path source = fs::path(DICETRAIL_SOURCE_DIR) / "tests/levels/win_loop";
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> spoil;  // spoils the second level scene's file
    std::string said;
  };
  const std::vector<Case> cases = {
      {"malformed JSON",
       [](const fs::path& file) { std::ofstream(file) << "{\"objects\": [\n  {\"id\": }\n]}"; },
       "level2.json: not valid JSON (line 2, column 10: "},
      {"a device", [](const fs::path& file) { fs::create_symlink("/dev/zero", file); },
       "level2.json: the file cannot be read (is not a regular file)"},
      {"a FIFO", [](const fs::path& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0); },
       "level2.json: the file cannot be read (is not a regular file)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path levels = dir / "levels";
    // Each case needs a new copy, since fs::copy reports an error for files that already exist and
    // the last case left its level2.json behind. For the symlink, remove_all deletes the link and
    // not the device.
    fs::remove_all(levels);
    fs::copy(source, levels, fs::copy_options::recursive);
    // Lists level2.json as a scene of the game, so that the check has a reason to open it.
    std::ofstream(levels / "build.json")
        << R"({"scenes": ["startup.json", "level.json", "level2.json"]})";
    c.spoil(levels / "level2.json");
    RunResult r = Run("until MenuView\nquit\n", "", levels.string());
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_NE(r.output.find(c.said), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("_currentSceneIndex"), std::string::npos) << "a level started";
  }
}

// The check at start is the check of `validate`: a level it refuses does not start either.
TEST_F(HeadlessRunTest, ALevelWithTwoGameServicesIsRefusedAtStart) {
  const fs::path levels = dir / "levels";
  fs::copy(fs::path(DICETRAIL_SOURCE_DIR) / "tests/levels/win_loop", levels,
           fs::copy_options::recursive);
  std::ifstream in(levels / "level.json", std::ios::binary);
  std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  in.close();
  const std::string service = R"({"id": "game", "name": "GameService", )";
  const std::size_t at = text.find(service);
  // If the level's text is ever laid out differently, the test stops here instead of running an
  // unchanged level.
  ASSERT_NE(at, std::string::npos);
  const std::size_t lineEnd = text.find('\n', at);
  // Relies on the object standing on a single line, which ends in a comma only when another object
  // follows.
  std::string second = text.substr(at, lineEnd - at);
  if (second.back() == ',') second.pop_back();
  // The new id keeps a repeated id from being the reason for the refusal. The 12 is the length of
  // "id": "game" with its quotes. The copy is now one character longer than the original object,
  // so at + second.size() - 1 below is the point just after the original and before any comma it
  // has.
  second.replace(second.find(R"("id": "game")"), 12, R"("id": "game2")");
  // Right after the first, whether more objects follow it or not.
  text.insert(at + second.size() - 1, ",\n    " + second);
  std::ofstream(levels / "level.json", std::ios::binary | std::ios::trunc) << text;

  RunResult r = Run("until MenuView\nquit\n", "", levels.string());
  EXPECT_EQ(r.exitCode, 1) << r.output;
  EXPECT_NE(r.output.find("level.json: object 'game2': field 'GameService.type': a second "
                          "GameService"),
            std::string::npos)
      << r.output;
  EXPECT_EQ(r.output.find("_currentSceneIndex"), std::string::npos) << "a level started";
}

// So is an art name that validate finds undeclared.
TEST_F(HeadlessRunTest, ALevelWithAnUndeclaredMeshIsRefusedAtStart) {
  const fs::path levels = dir / "levels";
  fs::copy(fs::path(DICETRAIL_SOURCE_DIR) / "tests/levels/win_loop", levels,
           fs::copy_options::recursive);
  std::ifstream in(levels / "prefabs/dice.json", std::ios::binary);
  std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  in.close();
  const std::string mesh = R"("_mesh": "dice_tray")";
  const std::size_t at = text.find(mesh);
  ASSERT_NE(at, std::string::npos);
  text.replace(at, mesh.size(), R"("_mesh": "no_such_mesh")");
  std::ofstream(levels / "prefabs/dice.json", std::ios::binary | std::ios::trunc) << text;

  RunResult r = Run("until MenuView\nquit\n", "", levels.string());
  EXPECT_EQ(r.exitCode, 1) << r.output;
  // The wrong name is in a prefab's file, but the message names the scene that uses the prefab and
  // the object there.
  EXPECT_NE(r.output.find("level.json: object '"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("field 'MeshRenderer._mesh': 'no_such_mesh' is not a declared mesh"),
            std::string::npos)
      << r.output;
  EXPECT_EQ(r.output.find("_currentSceneIndex"), std::string::npos) << "a level started";
}

// A clean check is remembered, but only for the files as they were: a level spoilt after a
// clean start, or an entry that is damaged or of another build, means the full check again.
TEST_F(HeadlessRunTest, ARememberedCheckNeverHidesABrokenLevel) {
  const fs::path levels = dir / "levels";
  fs::copy(fs::path(DICETRAIL_SOURCE_DIR) / "tests/levels/win_loop", levels,
           fs::copy_options::recursive);
  // The levels are identical copies, so until one is spoilt they are all as valid as the first.
  for (const char* copy : {"level2.json", "level3.json"})
    fs::copy_file(levels / "level.json", levels / copy);
  std::ofstream(levels / "build.json")
      << R"({"scenes": ["startup.json", "level.json", "level2.json", "level3.json"]})";
  const std::string script = "until MenuView\nprint MenuView._levelCounter\nquit\n";
  RunResult clean = Run(script, "", levels.string());
  ASSERT_EQ(clean.exitCode, 0) << clean.output;
  const fs::path cache = dir / "cache" / "dicetrail";
  ASSERT_TRUE(fs::exists(cache));
  fs::path entry;
  // Keeps the last file the iteration meets, which is enough while the one clean start has left a
  // single entry.
  for (const auto& file : fs::directory_iterator(cache)) entry = file.path();
  ASSERT_FALSE(entry.empty());
  std::ifstream entryIn(entry, std::ios::binary);
  const std::string remembered{std::istreambuf_iterator<char>(entryIn),
                               std::istreambuf_iterator<char>()};
  entryIn.close();
  // A second clean start is told by the cache; the game plays the same.
  RunResult again = Run(script, "", levels.string());
  ASSERT_EQ(again.exitCode, 0) << again.output;
  EXPECT_NE(again.output.find("\"LEVEL 1\""), std::string::npos) << again.output;

  // Level 3 breaks: the start is refused before level 1, with the place named.
  std::ofstream(levels / "level3.json") << "{\"objects\": [\n  {\"id\": }\n]}";
  const std::string said = "level3.json: not valid JSON (line 2, column 10: ";
  // Runs the same script as the clean start, so the changed level and the state of the cache entry
  // are all that differs between the calls.
  auto expectRefused = [&](const char* what) {
    SCOPED_TRACE(what);
    RunResult r = Run(script, "", levels.string());
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_NE(r.output.find(said), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("_currentSceneIndex"), std::string::npos) << "a level started";
  };
  expectRefused("after a clean start");

  // Entries that would pass the broken file off as the checked one: the digest of level3.json
  // put in, then the entry damaged, or made by another build.
  std::ifstream brokenIn(levels / "level3.json", std::ios::binary);
  const std::string broken{std::istreambuf_iterator<char>(brokenIn),
                           std::istreambuf_iterator<char>()};
  // Cuts off the closing line, which seals the text before it. The search runs from the back
  // because "end " could also occur earlier in the text.
  std::string forged = remembered.substr(0, remembered.rfind("end "));
  const std::size_t line = forged.find(" level3.json\n");
  ASSERT_NE(line, std::string::npos);
  char digest[17];
  std::snprintf(digest, sizeof digest, "%016llx",
                static_cast<unsigned long long>(ContentDigest(broken)));
  // An entry's line is 16 hex digits, a space and the file's name, so the digest begins 16
  // characters before the match. The buffer of 17 leaves room for the terminating null.
  forged.replace(line - 16, 16, digest);
  // The seal is the digest of the body. For an unsealed entry its lowest bit is flipped, so it is
  // certain not to match.
  auto write = [&](const std::string& body, bool sealed) {
    char end[17];
    std::snprintf(end, sizeof end, "%016llx",
                  static_cast<unsigned long long>(ContentDigest(body) ^ (sealed ? 0 : 1)));
    std::ofstream(entry, std::ios::binary | std::ios::trunc) << body << "end " << end << "\n";
  };
  write(forged, false);
  expectRefused("a damaged entry");
  std::string otherBuild = forged;
  // Skips the 6 characters of "build ", so that only the value up to the end of the line is
  // replaced.
  const std::size_t build = otherBuild.find("build ") + 6;
  otherBuild.replace(build, otherBuild.find('\n', build) - build, "gnu-00");
  // Sealed again over the changed body, so the build's name is the only thing wrong with the
  // entry.
  write(otherBuild, true);
  expectRefused("an entry of another build");
  // The file has to go first, because a directory cannot be created over it.
  fs::remove(entry);
  fs::create_directory(entry);  // neither readable nor writable as an entry
  expectRefused("an entry that cannot be read");
  // The forged entry, sealed and of this build, is what the game would have trusted.
  fs::remove(entry);
  write(forged, true);
  // The control for the refusals above: level3.json is still broken, yet the run exits with 0.
  // This proves that the forged digest and the seal have the right form, so the earlier entries
  // were turned down for the one flaw each was given.
  RunResult trusted = Run(script, "", levels.string());
  EXPECT_EQ(trusted.exitCode, 0) << "the forged entries above were not taken for this build's";
}

TEST_F(HeadlessRunTest, ALevelFileWithAByteOrderMarkLoads) {
  const fs::path levels = dir / "levels";
  fs::copy(fs::path(DICETRAIL_SOURCE_DIR) / "tests/levels/win_loop", levels,
           fs::copy_options::recursive);
  std::ifstream in(levels / "level.json", std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  in.close();
  // EF BB BF is the mark in UTF-8. It stands before the first brace, so the loader has to step
  // over it to reach the JSON.
  std::ofstream(levels / "level.json", std::ios::binary | std::ios::trunc)
      << "\xEF\xBB\xBF" << text;
  RunResult r = Run("until MenuView\nprint MenuView._levelCounter\nquit\n", "", levels.string());
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("\"LEVEL 1\""), std::string::npos) << r.output;
}

}  // namespace
}  // namespace dt
