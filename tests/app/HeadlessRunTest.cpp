// The game as scripts outside the repository drive it: the binary run headless with an input
// script, its output, its exit codes and its save.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace dt {
namespace {

namespace fs = std::filesystem;

struct RunResult {
  int exitCode = -1;
  std::string output;
};

class HeadlessRunTest : public ::testing::Test {
 protected:
  HeadlessRunTest() {
    dir = fs::temp_directory_path() /
          ("dicetrail-run-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  ~HeadlessRunTest() override { fs::remove_all(dir); }

  RunResult Run(const std::string& script, const std::string& extra = "",
                const std::string& levels = std::string(DICETRAIL_SOURCE_DIR) + "/levels") {
    std::ofstream(dir / "script.txt") << script;
    std::string command = std::string(DICETRAIL_BINARY) +
                          " --headless --seed 7 --no-analytics --save " +
                          (dir / "save.db").string() + " --levels " + levels + " --input " +
                          (dir / "script.txt").string() + " " + extra + " 2>&1";
    RunResult result;
    FILE* pipe = popen(command.c_str(), "r");
    std::array<char, 4096> buffer;
    while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe))
      result.output.append(buffer.data(), n);
    int status = pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
  }
  fs::path dir;
};

TEST_F(HeadlessRunTest, AFreshSaveStartsAtTheFirstLevelAndTheMenuClosesOnATap) {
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
  r = Run("until NoSuchThing 0.5\n");
  EXPECT_EQ(r.exitCode, 3) << r.output;
  r = Run("hop\n");
  EXPECT_EQ(r.exitCode, 3) << r.output;
}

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
  int status =
      std::system((std::string(DICETRAIL_BINARY) + " --no-such-flag > /dev/null 2>&1").c_str());
  EXPECT_EQ(WEXITSTATUS(status), 2);
}

}  // namespace
}  // namespace dt
