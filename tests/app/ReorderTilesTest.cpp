// The authoring command that straightens a level's track: a moved tile goes back in line, and
// nothing but tile transforms changes in the file.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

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

}  // namespace
}  // namespace dt
