// What the game binary loads: a headless run and the authoring commands load no window, GL,
// audio or TLS library (the window module and libcurl are opened only when they are needed),
// and a window run still opens its window through the module.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace dt {
namespace {

namespace fs = std::filesystem;

// RunBinary starts the game through the shell with extra environment variables and returns its
// exit code and merged output, which the tests then search. One test has the dynamic loader report
// what it opens and looks for unwanted names; the other runs with a window and inspects the
// screenshot it saves. Both use the short menu script that the fixture writes to its folder.
struct RunResult {
  int exitCode = -1;
  std::string output;  // stdout and stderr, with the dynamic loader's report
};

// The environment is written as assignments before the binary's name, so it applies to that
// process and not to the test. Standard error is merged in because the loader writes its report
// there.
RunResult RunBinary(const std::string& environment, const std::string& arguments) {
  const std::string command =
      environment + " " + std::string(DICETRAIL_BINARY) + " " + arguments + " 2>&1";
  RunResult result;
  FILE* pipe = popen(command.c_str(), "r");
  std::array<char, 4096> buffer;
  while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe))
    result.output.append(buffer.data(), n);
  const int status = pclose(pipe);
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

class LoadedLibrariesTest : public ::testing::Test {
 protected:
  LoadedLibrariesTest() {
    dir = fs::temp_directory_path() /
          ("dicetrail-libs-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "menu.script") << "until MenuView\nprint MenuView._levelCounter\nquit\n";
  }
  ~LoadedLibrariesTest() override { fs::remove_all(dir); }
  std::string Levels() const { return std::string(DICETRAIL_SOURCE_DIR) + "/levels"; }
  fs::path dir;
};

TEST_F(LoadedLibrariesTest, HeadlessRunsAndAuthoringCommandsLoadNoWindowAudioOrTls) {
  const std::string headless = "--headless --seed 7 --save " + (dir / "save.db").string() +
                               " --input " + (dir / "menu.script").string();
  struct Case {
    const char* name;
    std::string arguments;
  } cases[] = {
      {"a headless run", headless},
      {"a headless run with analytics off", headless + " --no-analytics"},
      {"validate", "validate " + Levels()},
      {"schema", "schema"},
      {"--help", "--help"},
      {"analyse", "analyse " + Levels() + " --scene 1 --runs 10 --jobs 1"},
      {"generate", "generate --win 0.5 --length 12 --seed 3 --levels " + Levels()},
  };
  // These are the beginnings of file names, so no version is needed, and "libGL" also catches
  // names such as libGLX.
  const char* unwanted[] = {"libSDL2",   "libepoxy", "libGL",     "libEGL",
                            "libasound", "libpulse", "libX11",    "libssl",
                            "libcrypto", "libcurl",  "libgnutls", "libwayland"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The loader names each library it loads, and each one opened later with dlopen.
    RunResult r =
        RunBinary("XDG_CACHE_HOME=" + (dir / "cache").string() + " LD_DEBUG=files", c.arguments);
    EXPECT_EQ(r.exitCode, 0) << r.output.substr(0, 2000);
    // The C library is loaded in every case, so its absence means that the loader wrote no report.
    // The searches below would then pass without having checked anything.
    EXPECT_NE(r.output.find("file=libc.so.6"), std::string::npos) << "no loader report";
    for (const char* library : unwanted)
      EXPECT_EQ(r.output.find(std::string("file=") + library), std::string::npos) << library;
  }
}

#if DICETRAIL_HAS_WINDOW
TEST_F(LoadedLibrariesTest, AWindowRunOpensItsWindowThroughTheModule) {
  const fs::path shot = dir / "menu.png";
  // SDL's offscreen and dummy drivers let the run work without a display or a sound device.
  RunResult r = RunBinary("XDG_CACHE_HOME=" + (dir / "cache").string() +
                              " SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy",
                          "--seed 7 --save " + (dir / "save.db").string() + " --input " +
                              (dir / "menu.script").string() + " --screenshot " + shot.string());
  ASSERT_EQ(r.exitCode, 0) << r.output;
  // Skips only when the output says "no window" without naming dicetrail-window. If the module is
  // named, the run goes on to the next check and fails there.
  if (r.output.find("no window") != std::string::npos &&
      r.output.find("dicetrail-window") == std::string::npos)
    GTEST_SKIP() << "no GL context here: " << r.output;
  EXPECT_EQ(r.output.find("no window"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("\"LEVEL 1\""), std::string::npos) << r.output;
  std::ifstream png(shot, std::ios::binary);
  // Starts as eight null bytes, so a missing or short file cannot equal the eight-byte signature
  // that opens every PNG.
  std::string signature(8, '\0');
  png.read(signature.data(), 8);
  EXPECT_EQ(signature, std::string("\x89PNG\r\n\x1a\n", 8));
}
#endif

}  // namespace
}  // namespace dt
