// The authoring command that straightens a level's track: a moved tile goes back in line, and
// nothing but tile transforms changes in the file.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace dt {
namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(ReorderTilesTest, AMovedTileGoesBackInLineAndNothingElseChanges) {
  fs::path dir = fs::temp_directory_path() / ("dicetrail-reorder-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path levels = fs::path(DICETRAIL_SOURCE_DIR) / "levels";
  fs::copy(levels, dir, fs::copy_options::recursive);
  const std::string original = Read(levels / "level2.json");

  // A level designer drags tile 4 off the track and turns it.
  std::string moved = std::regex_replace(
      original, std::regex(R"(("id": "t04".*?"position": )\[[^\]]*\](, "rotation": )\[[^\]]*\])"),
      "$1[2.5, 0, 7.25]$2[0, 35, 0]");
  ASSERT_NE(moved, original);
  std::ofstream(dir / "level2.json") << moved;

  int status = std::system((std::string(DICETRAIL_BINARY) + " reorder-tiles " +
                            (dir / "level2.json").string() + " > /dev/null")
                               .c_str());
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(Read(dir / "level2.json"), original);
  fs::remove_all(dir);
}

class ReorderTilesFileTest : public ::testing::Test {
 protected:
  ReorderTilesFileTest() {
    dir_ = fs::temp_directory_path() / ("dicetrail-reorder-file-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::copy(fs::path(DICETRAIL_SOURCE_DIR) / "levels", dir_, fs::copy_options::recursive);
    original_ = Read(dir_ / "level2.json");
  }
  ~ReorderTilesFileTest() override { fs::remove_all(dir_); }

  // Runs the command through sh, with shellPrefix before it; returns the exit code.
  int Reorder(const std::string& shellPrefix = "") {
    const std::string command = shellPrefix + "exec " + DICETRAIL_BINARY + " reorder-tiles " +
                                (dir_ / "level2.json").string() + " > /dev/null 2>&1";
    int status = std::system(("sh -c '" + command + "'").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // Files of the folder whose names start with the level file's and are not it.
  std::vector<std::string> Leftovers() const {
    std::vector<std::string> names;
    for (auto& entry : fs::directory_iterator(dir_)) {
      const std::string name = entry.path().filename().string();
      if (name.rfind("level2.json", 0) == 0 && name != "level2.json") names.push_back(name);
    }
    return names;
  }

  fs::path dir_;
  std::string original_;
};

TEST_F(ReorderTilesFileTest, AFileWithOneKeyPerLineComesBackInLineAndInTheLevelLayout) {
  // The same level written one key per line, with tile 4 dragged off the track and turned.
  nlohmann::ordered_json ordered = nlohmann::ordered_json::parse(original_);
  for (auto& object : ordered["objects"]) {
    if (object["id"] == "t04") {
      object["position"] = {2.5, 0, 7.25};
      object["rotation"] = {0, 35, 0};
    }
  }
  std::ofstream(dir_ / "level2.json") << ordered.dump(2) << "\n";

  EXPECT_EQ(Reorder(), 0);
  EXPECT_EQ(Read(dir_ / "level2.json"), original_);
}

TEST_F(ReorderTilesFileTest, AFailedWriteExitsWithOneAndLeavesTheFileAsItWas) {
  std::string moved = std::regex_replace(
      original_, std::regex(R"(("id": "t04".*?"position": )\[[^\]]*\])"), "$1[2.5, 0, 7.25]");
  std::ofstream(dir_ / "level2.json") << moved;
  // As on a full disk: no file may grow past 512 bytes (far less than any level), and the write
  // fails instead of killing.
  EXPECT_EQ(Reorder("trap \"\" XFSZ; ulimit -f 1; "), 1);
  EXPECT_EQ(Read(dir_ / "level2.json"), moved);
  EXPECT_TRUE(Leftovers().empty());
}

TEST_F(ReorderTilesFileTest, APositionOfAHundredThousandDigitsIsRefused) {
  std::string huge =
      std::regex_replace(original_, std::regex(R"(("id": "t04".*?"position": \[)[^,]*)"),
                         "$1" + std::string(100000, '9'));
  std::ofstream(dir_ / "level2.json") << huge;
  EXPECT_EQ(Reorder(), 1);
  EXPECT_EQ(Read(dir_ / "level2.json"), huge);
}

}  // namespace
}  // namespace dt
