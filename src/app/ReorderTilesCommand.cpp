#include "app/ReorderTilesCommand.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "app/GameTypes.h"
#include "app/Options.h"
#include "board/Tiles.h"
#include "platform/LevelLibrary.h"
#include "platform/Log.h"
#include "platform/Scene.h"

namespace dt {
namespace {

std::string Number(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", static_cast<double>(v));
  std::string s = text;
  return s == "-0" ? "0" : s;
}

std::string Vector(glm::vec3 v) {
  std::string text = "[";
  text += Number(v.x);
  text += ", ";
  text += Number(v.y);
  text += ", ";
  text += Number(v.z);
  text += "]";
  return text;
}

// Sets `"key": [..]` in the one-line object entry, adding the key after the id when absent.
void SetArray(std::string& line, const std::string& key, const std::string& value) {
  const std::regex existing("\"" + key + "\"\\s*:\\s*\\[[^\\]]*\\]");
  if (std::regex_search(line, existing)) {
    line = std::regex_replace(line, existing, "\"" + key + "\": " + value,
                              std::regex_constants::format_first_only);
    return;
  }
  const std::regex id("(\"id\"\\s*:\\s*\"[^\"]*\")");
  line = std::regex_replace(line, id, "$1, \"" + key + "\": " + value,
                            std::regex_constants::format_first_only);
}

}  // namespace

int ReorderTilesInFile(const std::string& file) {
  namespace fs = std::filesystem;
  const fs::path path(file);
  const std::string folder = path.parent_path().empty() ? "." : path.parent_path().string();
  std::ifstream in(path);
  if (!in) {
    std::fprintf(stderr, "dicetrail: cannot read %s\n", file.c_str());
    return kExitError;
  }
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  in.close();

  Scene scene;
  try {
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
  int moved = 0;
  for (Tiles* board : boards) {
    board->ReorderTiles();
    for (Tile* tile : board->Track()) {
      const std::string& id = tile->gameObject().Id();
      const std::regex entry(
          "\"id\"\\s*:\\s*\"" +
          std::regex_replace(id, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)") + "\"");
      auto line = std::find_if(lines.begin(), lines.end(),
                               [&](const std::string& l) { return std::regex_search(l, entry); });
      if (id.find('/') != std::string::npos || line == lines.end()) {
        std::fprintf(stderr, "dicetrail: tile '%s' is not an object entry of %s; left as it is\n",
                     id.c_str(), file.c_str());
        continue;
      }
      SetArray(*line, "position", Vector(tile->transform().LocalPosition()));
      SetArray(*line, "rotation", "[0, 0, 0]");
      ++moved;
    }
  }
  std::ofstream out(path, std::ios::trunc);
  for (auto& line : lines) out << line << "\n";
  if (!out) {
    std::fprintf(stderr, "dicetrail: cannot write %s\n", file.c_str());
    return kExitError;
  }
  std::printf("%s: %d tiles laid along z\n", file.c_str(), moved);
  return kExitOk;
}

}  // namespace dt
