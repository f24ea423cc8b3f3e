// The bot through the real binary: a run is reproducible byte for byte, and a long soak finds
// no fault, no soft-lock and no broken invariant.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>

namespace dt {
namespace {

namespace fs = std::filesystem;

struct RunOutput {
  int exitCode = -1;
  std::string output;
};

RunOutput RunBinary(const std::string& arguments) {
  RunOutput result;
  FILE* pipe = popen((std::string(DICETRAIL_BINARY) + " " + arguments + " 2>&1").c_str(), "r");
  std::array<char, 65536> buffer;
  while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe))
    result.output.append(buffer.data(), n);
  int status = pclose(pipe);
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// FNV-1a: the same value from every standard library and build type, unlike std::hash.
std::uint64_t StableHash(const std::string& text) {
  std::uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  return hash;
}

class AutoplayTest : public ::testing::Test {
 protected:
  AutoplayTest() {
    dir = fs::temp_directory_path() /
          ("dicetrail-autoplay-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  ~AutoplayTest() override { fs::remove_all(dir); }
  fs::path dir;
};

TEST_F(AutoplayTest, ASeededRunGivesTheSameLogTraceAndSaveEveryTime) {
  // What this seeded run prints, traces and saves, hashed. A change that alters what the game
  // does (a rule, a tuning value, a level file, the bot's choices) changes it: when that is the
  // intent, check the new output by hand, then put the hash from this test's failure here.
  constexpr std::uint64_t kExpectedHash = 0x3a34e7c4f56bc06b;
  std::vector<std::uint64_t> hashes;
  for (int i = 0; i < 2; ++i) {
    fs::path save = dir / ("run" + std::to_string(i) + ".db");
    fs::path trace = dir / ("run" + std::to_string(i) + ".trace");
    RunOutput r = RunBinary("--headless --autoplay 3 --seed 11 --no-analytics --save " +
                            save.string() + " --trace " + trace.string());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    ASSERT_NE(r.output.find("total: 3 levels"), std::string::npos) << r.output;
    // The save's values, read back through the game's own start-up line.
    RunOutput check =
        RunBinary("--headless --no-analytics --max-seconds 0.1 --save " + save.string());
    hashes.push_back(StableHash(r.output + ReadFile(trace) + check.output));
  }
  EXPECT_EQ(hashes[0], hashes[1]);
  EXPECT_EQ(hashes[0], kExpectedHash) << "the run's hash is now 0x" << std::hex << hashes[0];
}

TEST_F(AutoplayTest, TwoHundredLevelsWithoutAFaultASoftLockOrABrokenInvariant) {
  // The sanitizer pass of the test command plays fewer levels to stay within CI's time.
  const char* env = std::getenv("DICETRAIL_SOAK_LEVELS");
  const int count = env ? std::atoi(env) : 200;
  RunOutput r =
      RunBinary("--headless --autoplay " + std::to_string(count) +
                " --seed 3 --bot-skill 0.7 --no-analytics --save " + (dir / "soak.db").string());
  ASSERT_EQ(r.exitCode, 0) << r.output.substr(r.output.size() > 4000 ? r.output.size() - 4000 : 0);
  EXPECT_EQ(r.output.find("Unhandled error"), std::string::npos);
  static const std::regex line(
      R"(^level (\d+): (won|lost), (\d+) turns, money (-?\d+), power (-?\d+), )");
  std::istringstream lines(r.output);
  std::string text;
  int levels = 0, expectedIndex = 0;
  while (std::getline(lines, text)) {
    std::smatch m;
    if (!std::regex_search(text, m, line)) continue;
    ++levels;
    EXPECT_EQ(std::stoi(m[1]), expectedIndex) << text;
    if (m[2] == "won") ++expectedIndex;
    EXPECT_GE(std::stoi(m[4]), 0) << text;
    EXPECT_GE(std::stoi(m[5]), 0) << text;
  }
  EXPECT_EQ(levels, count);
  EXPECT_GT(expectedIndex, 0) << "the bot never won";
}

TEST_F(AutoplayTest, AnAverageTapperWinsEveryShippedLevelWithoutASoftLock) {
  // Stops at the first win of the last level scene; a lost level is retried as a player would.
  RunOutput r = RunBinary(
      "--headless --autoplay 600 --seed 5 --bot-skill 0.5 --no-analytics "
      "--save " +
      (dir / "average.db").string());
  ASSERT_EQ(r.exitCode, 0) << r.output.substr(r.output.size() > 4000 ? r.output.size() - 4000 : 0);
  static const std::regex won(R"(^level (\d+): won)");
  std::istringstream lines(r.output);
  std::string text;
  int highest = -1;
  while (std::getline(lines, text)) {
    std::smatch m;
    if (std::regex_search(text, m, won)) highest = std::max(highest, std::stoi(m[1]));
  }
  EXPECT_GE(highest, 29) << "level index 29 is the thirtieth level";
}

}  // namespace
}  // namespace dt
