// What the command line takes: a number that would never let a command finish, a name that
// means nothing, or an output that cannot be written is refused with a message naming it, and a
// run that could not finish what it was asked never ends in silence.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "robustness/ChildProcess.h"

namespace dt {
namespace {

namespace fs = std::filesystem;

// These tests run the built game binary as a child process and judge it from outside, by its exit
// code, its captured output and the files it leaves. The fixture gives each test an empty scratch
// folder, where scripts, saves and edited levels go, while the source folder is only read. One
// test walks a table of command lines, and the other damages a copied level and expects a command
// to restore it.
const std::string kSource = DICETRAIL_SOURCE_DIR;

class CommandLineBoundsTest : public ::testing::Test {
 protected:
  CommandLineBoundsTest() {
    // The process id keeps test programs running at the same time out of each other's folder.
    // Tests within one process share the name, so the folder is emptied before each.
    dir_ = fs::temp_directory_path() / ("dicetrail-bounds-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  ~CommandLineBoundsTest() override { fs::remove_all(dir_); }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  fs::path dir_;
};

TEST_F(CommandLineBoundsTest, EveryUnusableValueIsRefusedWithAMessage) {
  std::ofstream(Path("menu.txt")) << "until MenuView\nprint MenuView._levelCounter\nquit\n";
  // The temporary stream closes at the end of the statement, so the script is on disk before a
  // child reads it. The escape \xBF stops at the u, which is no hex digit.
  std::ofstream(Path("bom.txt")) << "\xEF\xBB\xBFuntil MenuView\nprint MenuView._levelCounter\n";
  const std::vector<std::string> game = {"--headless", "--no-analytics", "--seed",
                                         "7",          "--save",         Path("save.db")};
  // Puts the common options in front of a copy of args: {"--log", ""} becomes eight arguments, the
  // last still empty.
  auto withGame = [&](std::vector<std::string> args) {
    args.insert(args.begin(), game.begin(), game.end());
    return args;
  };
  const std::string levels = kSource + "/levels";
  struct Case {
    const char* name;
    std::vector<std::string> args;
    int exitCode;
    std::string message;  // a part of the output
  };
  // Exit code 2 marks a value refused up front, 1 a valid request that failed while running, such
  // as --win 0. The value nan parses as a floating-point number and makes every ordered comparison
  // false, so a check for "below 0 or above 1" alone would let it through. Opening /dev/full
  // succeeds and only writing fails, which exercises the late error path.
  const std::vector<Case> cases = {
      {"analyse at a skill of nan",
       {"analyse", levels, "--skill", "nan"},
       2,
       "--skill: a number from 0 to 1 is needed, not 'nan'"},
      {"generate at a skill of nan",
       {"generate", "--win", "0.5", "--length", "10", "--seed", "1", "--skill", "nan"},
       2,
       "--skill: a number from 0 to 1 is needed, not 'nan'"},
      {"generate for a win chance of nan",
       {"generate", "--win", "nan", "--length", "10", "--seed", "1"},
       2,
       "--win: a number from 0 to 1 is needed, not 'nan'"},
      {"analyse from a power beyond any level",
       {"analyse", levels, "--power", "2147483647"},
       2,
       "--power: a whole number from 0 to 1000 is needed, not '2147483647'"},
      {"generate with money beyond any level",
       {"generate", "--win", "0.5", "--length", "10", "--seed", "1", "--money", "-5"},
       2,
       "--money: a whole number from 0 to 1000 is needed"},
      {"analyse with no runs",
       {"analyse", levels, "--runs", "0"},
       2,
       "--runs: a whole number from 1 to 10000000 is needed"},
      {"generate in a theme the folder lacks",
       {"generate", "--win", "0.5", "--length", "10", "--seed", "1", "--levels", levels, "--theme",
        "nope", "--out", Path("nope.json")},
       2,
       "--theme: " + levels + "/prefabs/worlds has no nope.json (themes: autumn,"},
      {"generate for a chance no layout reaches",
       {"generate", "--win", "0", "--length", "10", "--seed", "1", "--levels", levels, "--out",
        Path("zero.json")},
       1,
       "no layout came within 0.05 of the target 0.000"},
      {"an empty level folder", withGame({"--levels", ""}), 2, "--levels: the name of a level"},
      {"an empty input script", withGame({"--input", ""}), 2, "--input: the name of an input"},
      {"an empty log file", withGame({"--log", ""}), 2, "--log: the name of a log file"},
      {"a trace to a full device", withGame({"--input", Path("menu.txt"), "--trace", "/dev/full"}),
       1, "cannot write the trace file /dev/full (No space left on device)"},
      {"a log to a full device", withGame({"--input", Path("menu.txt"), "--log", "/dev/full"}), 1,
       "cannot write the log file /dev/full (No space left on device)"},
      {"a script that starts with a byte-order mark", withGame({"--input", Path("bom.txt")}), 0,
       "> MenuView._levelCounter: active"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto run = test::ChildProcess::Run(DICETRAIL_BINARY, c.args);
    // A child that dies by a signal reports -1, which matches no expected code, so a crash cannot
    // pass as a refusal.
    EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
    EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
  }
  EXPECT_FALSE(fs::exists(Path("nope.json"))) << "a level with a broken world was written";
}

TEST_F(CommandLineBoundsTest, ReorderTilesOnASymlinkRewritesTheFileItLeadsTo) {
  const fs::path folder = dir_ / "levels";
  fs::copy(kSource + "/levels", folder, fs::copy_options::recursive);
  std::string original;
  {
    // The inner block closes the reader before the same file is rewritten.
    std::ifstream in(folder / "level2.json");
    original.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // The tile 4 dragged off the track, in the file the link leads to.
  const std::string marker = "\"id\": \"t04\"";
  const std::size_t tile = original.find(marker);
  ASSERT_NE(tile, std::string::npos);
  // The search starts at the tile's id, so it finds the first position after t04 rather than an
  // earlier tile's.
  const std::size_t position = original.find("\"position\": [", tile);
  const std::size_t end = original.find(']', position);
  std::string moved = original;
  // The +1 takes in the closing bracket: with the key at 100 and the bracket at 120, 21 characters
  // are replaced.
  moved.replace(position, end - position + 1, "\"position\": [2.5, 0, 7.25]");
  std::ofstream(folder / "level2.json") << moved;
  // A relative target is resolved from the link's own folder, so the working directory does not
  // matter.
  fs::create_symlink("level2.json", folder / "link.json");

  auto run =
      test::ChildProcess::Run(DICETRAIL_BINARY, {"reorder-tiles", (folder / "link.json").string()});

  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(fs::is_symlink(folder / "link.json")) << "the link was replaced by a file";
  std::ifstream in(folder / "level2.json");
  const std::string after{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // The comparison is byte for byte, so level2.json must already be in the exact format the
  // command writes.
  EXPECT_EQ(after, original);
}

}  // namespace
}  // namespace dt
