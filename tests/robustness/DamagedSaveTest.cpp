// A save file the game cannot use, end to end: the real binary says so in one "Save file" line,
// keeps a damaged file aside byte for byte, and reaches the start menu of the first level.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "platform/Store.h"
#include "robustness/ChildProcess.h"

namespace dt {
namespace {

namespace fs = std::filesystem;

// Runs the real binary on saves that are damaged, unwritable or already in use, and checks its
// exit code, its "Save file" lines and the files it leaves behind. The fixture gives each test a
// temporary folder that holds this script, which waits for the menu, prints the level counter and
// quits. Damaged bytes are either made up or cut from a real save that an autoplay run produced.
// The last test holds a save open through Store in this process, to stand in for a game that is
// already running.
constexpr const char* kMenuScript = "until MenuView\nprint MenuView._levelCounter\nquit\n";
// The answer to the script's print command; finding it shows both that the menu was reached and
// that no progress was taken from the save.
constexpr const char* kFirstLevel = "> MenuView._levelCounter: active \"LEVEL 1\"";

// Binary mode and stream iterators keep each byte, zeros and line ends included, which the
// comparison of the kept file depends on.
std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// The lines of output that start with prefix.
std::vector<std::string> LinesStartingWith(const std::string& output, const std::string& prefix) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < output.size()) {
    std::size_t end = output.find('\n', start);
    // Output may end without a newline; its last piece still counts as a line.
    if (end == std::string::npos) end = output.size();
    std::string line = output.substr(start, end - start);
    // With position 0 rfind can only match at the start of the line, so the prefix further along
    // does not count.
    if (line.rfind(prefix, 0) == 0) lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

class DamagedSaveTest : public ::testing::Test {
 protected:
  // The name joins the process id and the test's name, so tests running in parallel processes do
  // not share a folder.
  DamagedSaveTest() {
    dir_ = fs::temp_directory_path() /
           ("dicetrail-damaged-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    std::ofstream(dir_ / "menu.txt") << kMenuScript;
  }
  ~DamagedSaveTest() override {
    std::error_code ignored;
    // One test takes the write permission from `locked`, and it is given back so that the folder
    // can be removed. In the other tests the folder does not exist, hence the ignored error.
    fs::permissions(dir_ / "locked", fs::perms::owner_all, ignored);
    fs::remove_all(dir_);
  }

  test::ChildProcess::Result RunToMenu(const fs::path& save) {
    return test::ChildProcess::Run(
        DICETRAIL_BINARY, {"--headless", "--no-analytics", "--seed", "7", "--levels",
                           std::string(DICETRAIL_SOURCE_DIR) + "/levels", "--save", save.string(),
                           "--input", (dir_ / "menu.txt").string()});
  }

  // A real save two wins into the game, its WAL folded in by the clean exit.
  std::string SaveWithProgress() {
    const fs::path path = dir_ / "progress.db";
    auto run = test::ChildProcess::Run(
        DICETRAIL_BINARY, {"--headless", "--no-analytics", "--seed", "1", "--levels",
                           std::string(DICETRAIL_SOURCE_DIR) + "/tests/levels/win_loop", "--save",
                           path.string(), "--autoplay", "2"});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    // Only the main file is read below, so a leftover -wal file would mean that part of the
    // progress is missing from the returned bytes.
    EXPECT_FALSE(fs::exists(path.string() + "-wal"));
    return ReadBytes(path);
  }

  // The files beside save whose names start with save's name and ".damaged-".
  std::vector<fs::path> Asides(const fs::path& save) {
    std::vector<fs::path> found;
    const std::string prefix = save.filename().string() + ".damaged-";
    for (auto& entry : fs::directory_iterator(save.parent_path())) {
      const std::string name = entry.path().filename().string();
      // Side files of a kept database share its prefix and are left out, so that the count is one
      // for each damaged save.
      const bool journal = name.ends_with("-wal") || name.ends_with("-shm");
      if (name.rfind(prefix, 0) == 0 && !journal) found.push_back(entry.path());
    }
    return found;
  }

  fs::path dir_;
};

TEST_F(DamagedSaveTest, ADamagedFileIsKeptAsideAndTheGameStartsAtTheFirstLevel) {
  // The fixed seed gives the same garbage on each run, so a failure can be repeated.
  std::mt19937 random(7);
  std::string garbage(8192, '\0');
  for (char& c : garbage) c = static_cast<char>(random());
  const std::string progress = SaveWithProgress();
  // Guards the cuts below. Above 8192 bytes, dropping the last 4096 still leaves more than 4096,
  // so that case differs from the one at the page boundary: 12288 bytes would be cut to 8192.
  ASSERT_GT(progress.size(), 8192u);

  struct Case {
    std::string name;
    std::string bytes;
  };
  const std::vector<Case> cases = {
      {"garbage", garbage},
      {"text", std::string(3000, 'x')},
      {"inside the header", progress.substr(0, 50)},
      {"after the header", progress.substr(0, 1024)},
      {"at a page boundary", progress.substr(0, 4096)},
      {"inside a page", progress.substr(0, 6000)},
      {"without its last page", progress.substr(0, progress.size() - 4096)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The index comes from the element's address, so the loop has to iterate by reference. Each
    // case gets a save of its own, 0.db to 6.db, and so starts without any kept files.
    const fs::path save = dir_ / (std::to_string(&c - cases.data()) + ".db");
    WriteBytes(save, c.bytes);

    auto run = RunToMenu(save);

    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find(kFirstLevel), std::string::npos) << run.output;
    const auto messages = LinesStartingWith(run.output, "Save file");
    ASSERT_EQ(messages.size(), 1u) << run.output;
    EXPECT_NE(messages[0].find(save.string() + " is damaged"), std::string::npos) << messages[0];
    const auto asides = Asides(save);
    // Stops here on a wrong count, because the lines below read asides[0].
    ASSERT_EQ(asides.size(), 1u);
    EXPECT_NE(messages[0].find("kept as " + asides[0].string()), std::string::npos) << messages[0];
    EXPECT_EQ(ReadBytes(asides[0]), c.bytes) << "the damaged file was changed";
    // The fresh file took the damaged one's place, and a second start finds it sound.
    auto again = RunToMenu(save);
    EXPECT_EQ(again.exitCode, 0) << again.output;
    EXPECT_TRUE(LinesStartingWith(again.output, "Save file").empty()) << again.output;
    // Still one: the second start must not set the fresh file aside as well.
    EXPECT_EQ(Asides(save).size(), 1u);
  }
}

TEST_F(DamagedSaveTest, ADamagedFileNeverReplacesAnEarlierAside) {
  const fs::path save = dir_ / "save.db";
  const std::vector<std::string> contents = {std::string(5000, 'a'), std::string(5000, 'b'),
                                             std::string(5000, 'c')};
  for (const std::string& bytes : contents) {
    // Overwrites the fresh save that the previous start left, so each start meets a damaged file
    // again.
    WriteBytes(save, bytes);
    auto run = RunToMenu(save);
    ASSERT_EQ(run.exitCode, 0) << run.output;
  }
  // The starts may fall within one second, and so share the time stamp of the name.
  std::vector<std::string> kept;
  for (const fs::path& aside : Asides(save)) kept.push_back(ReadBytes(aside));
  // A directory is listed in no fixed order, so the contents are sorted to match `contents`, which
  // is already in order. A kept file that had been overwritten would show up as a missing entry.
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(kept, contents);
}

TEST_F(DamagedSaveTest, ASaveThatCannotBeWrittenRunsFromTheDefaults) {
  // A folder without write permission stops everyone but root; below a regular file nothing
  // can be created at all, so root runs that path instead.
  fs::path save;
  const fs::path locked = dir_ / "locked";
  fs::create_directories(locked);
  // Read and execute stay, so the test can still look inside the folder when it checks that no
  // save was created.
  fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
  // Asks what this user may really do and does not compare user ids; root gets past the permission
  // bits and takes the other branch.
  if (::access(locked.c_str(), W_OK) != 0) {
    save = locked / "save.db";
  } else {
    std::ofstream(dir_ / "plain-file") << "not a folder";
    save = dir_ / "plain-file" / "save.db";
  }

  auto run = RunToMenu(save);

  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find(kFirstLevel), std::string::npos) << run.output;
  const auto messages = LinesStartingWith(run.output, "Save file");
  ASSERT_EQ(messages.size(), 1u) << run.output;
  EXPECT_NE(messages[0].find(save.string() + " cannot be opened for writing"), std::string::npos)
      << messages[0];
  EXPECT_NE(messages[0].find("kept in memory only and the game starts from the defaults"),
            std::string::npos)
      << messages[0];
  // Nothing may appear at the path, which fits the message that the save is kept in memory only.
  EXPECT_FALSE(fs::exists(save));
}

// Goes past the menu: three levels have to be played to their end with the save in memory, and the
// problem is still reported once, not again for each level.
TEST_F(DamagedSaveTest, AnUnwritableSaveStillPlaysWholeLevels) {
  std::ofstream(dir_ / "plain-file") << "not a folder";
  auto run = test::ChildProcess::Run(
      DICETRAIL_BINARY, {"--headless", "--no-analytics", "--seed", "3", "--levels",
                         std::string(DICETRAIL_SOURCE_DIR) + "/tests/levels/win_loop", "--save",
                         (dir_ / "plain-file" / "save.db").string(), "--autoplay", "3"});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(LinesStartingWith(run.output, "Save file").size(), 1u) << run.output;
  EXPECT_EQ(LinesStartingWith(run.output, "level ").size(), 3u) << run.output;
  EXPECT_NE(run.output.find("level 2: won"), std::string::npos) << run.output;
}

TEST_F(DamagedSaveTest, ASecondGameOnTheSameSaveSaysSoAndStops) {
  const fs::path save = dir_ / "save.db";
  // This process plays the part of the first game, so it has to keep `running` alive until the
  // second game has ended.
  auto running = Store::Open(save.string());  // the game already playing on this save
  running->SetInt("PlayerDataTotalMoney", 40);
  // The second handle is a temporary that is gone at the end of this statement. The run below
  // therefore also shows that closing it does not give up the hold of the first.
  EXPECT_FALSE(Store::Open(save.string())->InUse()) << "one game may open its save twice";

  auto second = RunToMenu(save);

  // Unlike a damaged or unwritable save, one that is in use ends the game with 1 and does not fall
  // back to the defaults.
  EXPECT_EQ(second.exitCode, 1) << second.output;
  EXPECT_NE(second.output.find("Save file " + save.string() + " is in use by another running game"),
            std::string::npos)
      << second.output;
  EXPECT_EQ(second.output.find(kFirstLevel), std::string::npos) << "the second game played";
  // Gives up the save, after which the same start has to succeed without a message: the refusal
  // leaves nothing behind that blocks a later game.
  running.reset();
  auto after = RunToMenu(save);
  EXPECT_EQ(after.exitCode, 0) << after.output;
  EXPECT_TRUE(LinesStartingWith(after.output, "Save file").empty()) << after.output;
}

}  // namespace
}  // namespace dt
