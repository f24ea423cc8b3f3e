/*
 * Picks the level folder and the save file used by default, from the environment first and then
 * from fixed places.
 */
#include "app/Options.h"

#include <cstdlib>
#include <filesystem>

namespace dt {

std::string DefaultLevelsFolder() {
  if (const char* env = std::getenv("DICETRAIL_LEVELS")) return env;
  // An installed game keeps its levels beside the binary; a build tree uses the sources'.
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    auto beside = exe.parent_path() / "levels";
    // A levels directory counts only if it holds build.json; otherwise the compiled-in folder is
    // used.
    if (std::filesystem::exists(beside / "build.json")) return beside.string();
  }
  return DICETRAIL_SOURCE_LEVELS;
}

std::string DefaultSavePath() {
  std::filesystem::path base;
  // An empty variable counts as unset, or the save would land in a path relative to the working
  // directory.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
    base = xdg;
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    base = std::filesystem::path(home) / ".local" / "share";
  } else {
    base = std::filesystem::temp_directory_path();
  }
  base /= "dicetrail";
  std::error_code ec;
  std::filesystem::create_directories(base, ec);
  return (base / "save.db").string();
}

}  // namespace dt
