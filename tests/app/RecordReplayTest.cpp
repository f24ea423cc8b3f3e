// A play recorded in the window (--record) replays headless to the same log, trace and save,
// byte for byte. The play is an input script whose presses go through the window's own event
// queue, so the recording holds what the window made of them.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace dt {
namespace {

namespace fs = std::filesystem;

std::string Slurp(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct RunResult {
  int exitCode = -1;
  std::string output;
};

RunResult Execute(const std::string& arguments) {
  const std::string command = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " +
                              std::string(DICETRAIL_BINARY) + " " + arguments + " 2>&1";
  RunResult run;
  FILE* pipe = popen(command.c_str(), "r");
  std::array<char, 4096> buffer;
  while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe))
    run.output.append(buffer.data(), n);
  const int status = pclose(pipe);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

class RecordReplayTest : public ::testing::TestWithParam<const char*> {
 protected:
  RecordReplayTest()
      : dir(fs::temp_directory_path() / ("dicetrail-record-" + std::to_string(::getpid()))) {
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  ~RecordReplayTest() override { fs::remove_all(dir); }

  // The files of one run: its log, trace and save, under a name of its own.
  std::string Outputs(const std::string& name) {
    return " --no-analytics --log " + (dir / (name + ".log")).string() + " --trace " +
           (dir / (name + ".trace")).string() + " --save " + (dir / (name + ".db")).string();
  }
  fs::path dir;
};

// Level 1 won through the developer field after the tutorial's throws and the bank: presses,
// typed text and the win's save.
constexpr const char* kPlay = R"(until MenuView
tap 360 640
until InGameView._throwDicesButton
click InGameView._throwDicesButton
until DicePicker
click DicePicker._dice1
until InGameView._throwDicesButton 60
click InGameView._throwDicesButton
until DicePicker
click DicePicker._dice1
until BankView._claim 60
click BankView._claim
until InGameView._throwDicesButton 60
click InGameView._throwDicesButton
until DicePicker
type DicePicker._cheatInputField 40
click DicePicker._dieceCheat
until WinView 120
click WinView._next
until MenuView 30
frames 30
quit
)";

TEST_P(RecordReplayTest, AWindowPlayReplaysHeadlessToTheSameLogTraceAndSave) {
  std::ofstream(dir / "play.script") << kPlay;
  const fs::path recording = dir / "recording.script";
  const RunResult played =
      Execute(std::string(GetParam()) + " --input " + (dir / "play.script").string() +
              " --record " + recording.string() + Outputs("played"));
  ASSERT_EQ(played.exitCode, 0) << played.output;
  if (played.output.find("no window") != std::string::npos)
    GTEST_SKIP() << "no window here: " << played.output;

  const std::string script = Slurp(recording);
  EXPECT_NE(script.find("\nseed "), std::string::npos) << script;
  EXPECT_NE(script.find("\nbuild "), std::string::npos) << script;
  EXPECT_NE(script.find("\ndown 360 640\nup 360 640\n"), std::string::npos) << script;
  EXPECT_NE(script.find("\ntype DicePicker._cheatInputField 40\n"), std::string::npos) << script;
  EXPECT_EQ(script.find("click"), std::string::npos) << "only what the window saw: " << script;

  // No --seed: the recording's own seed replays the game.
  const RunResult replayed =
      Execute("--headless --input " + recording.string() + Outputs("replayed"));
  ASSERT_EQ(replayed.exitCode, 0) << replayed.output;
  const std::string log = Slurp(dir / "played.log");
  EXPECT_NE(log.find("\nWin\n"), std::string::npos) << log;
  EXPECT_EQ(Slurp(dir / "replayed.log"), log);
  EXPECT_EQ(Slurp(dir / "replayed.trace"), Slurp(dir / "played.trace"));
  EXPECT_EQ(Slurp(dir / "replayed.db"), Slurp(dir / "played.db"));
  EXPECT_FALSE(Slurp(dir / "played.db").empty());
}

// Seeded on the command line, and seeded by the game itself (the recording keeps that seed).
INSTANTIATE_TEST_SUITE_P(Seeds, RecordReplayTest, ::testing::Values("--seed 3", ""));

TEST(RecordReplay, AReplaysSeedOnTheCommandLineWinsOverTheRecordings) {
  const fs::path dir = fs::temp_directory_path() / ("dicetrail-seed-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "header.script") << "seed 3\nbuild elsewhere desktop\nframes 2\nquit\n";
  const std::string common = " --headless --no-analytics --save :memory: --input " +
                             (dir / "header.script").string() + " --record ";
  const RunResult fromScript = Execute(common + (dir / "a.script").string());
  const RunResult fromLine = Execute("--seed 9" + common + (dir / "b.script").string());
  EXPECT_EQ(fromScript.exitCode, 0) << fromScript.output;
  EXPECT_NE(fromScript.output.find("was recorded with build elsewhere desktop"), std::string::npos)
      << fromScript.output;
  EXPECT_NE(Slurp(dir / "a.script").find("\nseed 3\n"), std::string::npos);
  EXPECT_NE(Slurp(dir / "b.script").find("\nseed 9\n"), std::string::npos);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace dt
