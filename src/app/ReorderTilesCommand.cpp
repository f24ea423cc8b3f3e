/*
 * Lays out the tiles of a level file's boards and writes the result back. The file is used in two
 * forms: an ordered JSON document that is edited, and a built Scene in which Tiles::ReorderTiles
 * works out the positions; object ids link the two. Edits stay in memory until ReplaceFile swaps
 * in the finished text, so a failure before that leaves the file untouched.
 */
#include "app/ReorderTilesCommand.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>

#include "app/GameTypes.h"
#include "app/LevelFileFormat.h"
#include "app/Options.h"
#include "board/Tiles.h"
#include "platform/JsonText.h"
#include "platform/LevelLibrary.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/TextFile.h"

namespace dt {
namespace {

std::string Number(float v) {
  char text[32];
  // Six digits hide float noise: 0.1f is 0.100000001490116 as a double and prints as "0.1".
  std::snprintf(text, sizeof text, "%.6g", static_cast<double>(v));
  std::string s = text;
  return s == "-0" ? "0" : s;
}

// A number as the file writes it: at most six significant digits, no "-0".
nlohmann::ordered_json NumberJson(float v) {
  // Parsed from the text so that the document keeps the short form; 4.0f prints as "4" and becomes
  // an integer. The value must be finite, since "nan" is not JSON and the parse would throw.
  return nlohmann::ordered_json::parse(Number(v));
}

nlohmann::ordered_json VectorJson(glm::vec3 v) {
  return nlohmann::ordered_json::array({NumberJson(v.x), NumberJson(v.y), NumberJson(v.z)});
}

// Writes text to a new file beside path and renames it over path: a failed write (a full disk)
// leaves the original as it was.
bool ReplaceFile(const std::string& path, const std::string& text, std::string& error) {
  // In the same folder because a rename cannot cross file systems. mkstemp replaces the X's in
  // place, so the string then holds the real name.
  std::string temporary = path + ".reorder-XXXXXX";
  int fd = ::mkstemp(temporary.data());
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  // Takes the error code as an argument because close and unlink may overwrite errno.
  auto fail = [&](int code) {
    error = std::strerror(code);
    ::close(fd);
    ::unlink(temporary.c_str());
    return false;
  };
  struct stat info {};
  // mkstemp makes a file only its owner can use, so the original's mode is copied: 0100644 & 07777
  // gives 0644.
  if (::stat(path.c_str(), &info) == 0) (void)::fchmod(fd, info.st_mode & 07777);
  std::size_t written = 0;
  while (written < text.size()) {
    // One write may take only part of the text, so the loop goes on from what was written; an
    // interrupted call is repeated.
    ssize_t n = ::write(fd, text.data() + written, text.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return fail(n < 0 ? errno : ENOSPC);
    written += static_cast<std::size_t>(n);
  }
  // The data must reach the disk before the rename, or a crash could leave the name on an
  // incomplete file.
  if (::fsync(fd) != 0) return fail(errno);
  // Does not go through fail, which would close the descriptor a second time.
  if (::close(fd) != 0) {
    error = std::strerror(errno);
    ::unlink(temporary.c_str());
    return false;
  }
  if (::rename(temporary.c_str(), path.c_str()) != 0) {
    error = std::strerror(errno);
    ::unlink(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace

int ReorderTilesInFile(const std::string& file) {
  namespace fs = std::filesystem;
  const fs::path path(file);
  const std::string folder = path.parent_path().empty() ? "." : path.parent_path().string();
  std::string text;
  std::string error;
  if (!ReadTextFile(file, kMaxTextFileBytes, text, error)) {
    std::fprintf(stderr, "dicetrail: cannot read %s (%s)\n", file.c_str(), error.c_str());
    return kExitError;
  }
  // The file is rewritten from its JSON, keys in their order, so any valid layout comes out
  // right; the board is built from the same file to learn the track order.
  std::string jsonError;
  nlohmann::json parsed = ParseJson(text, jsonError);
  if (!jsonError.empty() || !parsed.is_object() || !parsed.contains("objects") ||
      !parsed["objects"].is_array()) {
    std::fprintf(stderr, "dicetrail: %s: not a level file (%s)\n", file.c_str(),
                 jsonError.empty() ? "no \"objects\" list" : jsonError.c_str());
    return kExitError;
  }
  // A second parse, into the type that keeps key order. The search from position 0 tests for a
  // leading UTF-8 byte order mark, whose three bytes are skipped.
  nlohmann::ordered_json document =
      nlohmann::ordered_json::parse(text.substr(text.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0));

  Scene scene;
  try {
    // Log output to stdout is off during the build; both ways out switch it on again, and a new
    // one must too.
    Log::SetStdout(false);
    LevelLibrary library(folder, AllTypes());
    library.BuildFile(path.filename().string(), scene);
    Log::SetStdout(true);
  } catch (const LoadError& e) {
    Log::SetStdout(true);
    std::fprintf(stderr, "%s\n", e.what());
    return kExitError;
  }
  std::vector<Tiles*> boards = scene.FindObjectsOfType<Tiles>(true);
  if (boards.empty()) {
    std::fprintf(stderr, "dicetrail: %s has no board (no Tiles component)\n", file.c_str());
    return kExitError;
  }
  // Points into the "objects" list, which must not gain or lose entries while these pointers are
  // in use. If an id occurs twice, the first entry is kept.
  std::map<std::string, nlohmann::ordered_json*> entries;
  for (nlohmann::ordered_json& entry : document["objects"]) {
    if (entry.is_object() && entry.contains("id") && entry["id"].is_string())
      entries.emplace(entry["id"].get<std::string>(), &entry);
  }
  int moved = 0;
  for (Tiles* board : boards) {
    // Must come before the positions are read below. Rotations are not taken from the scene but
    // written as zeros.
    board->ReorderTiles();
    for (TileBase* tile : board->Track()) {
      const std::string& id = tile->gameObject().Id();
      auto found = entries.find(id);
      if (found == entries.end()) {
        std::fprintf(stderr, "dicetrail: tile '%s' is not an object entry of %s; left as it is\n",
                     id.c_str(), file.c_str());
        continue;
      }
      (*found->second)["position"] = VectorJson(tile->transform().LocalPosition());
      (*found->second)["rotation"] = nlohmann::ordered_json::array({0, 0, 0});
      ++moved;
    }
  }
  // A symlink stays a symlink: the file it leads to is the one rewritten.
  std::error_code linkError;
  // A rename over the link itself would replace it with a plain file.
  const fs::path target = fs::is_symlink(path, linkError) ? fs::canonical(path, linkError) : path;
  if (linkError) {
    std::fprintf(stderr, "dicetrail: cannot follow the link %s (%s); the file was left as it was\n",
                 file.c_str(), linkError.message().c_str());
    return kExitError;
  }
  if (!ReplaceFile(target.string(), FormatLevelFile(document), error)) {
    std::fprintf(stderr, "dicetrail: cannot write %s (%s); the file was left as it was\n",
                 file.c_str(), error.c_str());
    return kExitError;
  }
  std::printf("%s: %d tiles laid along z\n", file.c_str(), moved);
  return kExitOk;
}

}  // namespace dt
