// The layers of src/ as the build means them: reads every #include line under src/ and fails on
// an include that runs from a layer to one it may not see. A new folder under src/ is one row of
// the table below and one entry in src/Sources.cmake, which both builds read.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace dt {
namespace {

namespace fs = std::filesystem;

struct Layer {
  std::string folder;
  // The folders of src/ its files may include ("board/Tile.h"); its own is always allowed.
  std::set<std::string> mayInclude;
  // Third-party headers it must not include (<SDL.h>, <nlohmann/json.hpp>, ...), by prefix.
  std::vector<std::string> mayNotInclude;
};

// What only the engine layer, the window and the front ends may see. The game never parses JSON
// and never sees SDL, OpenGL, Bullet, SQLite or curl.
const std::vector<std::string> kGameForbidden = {
    "SDL", "epoxy/", "GL/", "bullet/", "btBullet", "sqlite3", "curl/", "stb/", "nlohmann/"};

// The game folders from the bottom up: each may include the ones before it, never one after.
// common: routine utilities; board: tiles, character and camera; dice: the dice and the HUD;
// encounters and offers: the tile kinds and their dialogs; services: the service adapters;
// flow: the level loop and screens, which know everything below.
const std::vector<std::string> kGameOrder = {"common", "board",    "dice", "encounters",
                                             "offers", "services", "flow"};

std::vector<Layer> Layers() {
  std::vector<Layer> layers;
  // The engine layer includes only itself.
  layers.push_back({"platform", {}, {"SDL", "epoxy/", "GL/", "stb/"}});
  std::set<std::string> below = {"platform"};
  for (const std::string& folder : kGameOrder) {
    layers.push_back({folder, below, kGameForbidden});
    below.insert(folder);
  }
  // The window: drawing, sound and the SDL front end read a scene through the engine layer.
  layers.push_back({"render", {"platform"}, {}});
  // Command line, front ends, bot and authoring commands: everything.
  std::set<std::string> all = below;
  all.insert("render");
  layers.push_back({"app", all, {}});
  // The browser build: its front end and back ends, beside the window and the desktop front end.
  all.insert("app");
  layers.push_back({"web", all, {}});
  return layers;
}

struct Include {
  std::string file;
  int line;
  std::string target;
  bool quoted;
};

std::vector<Include> IncludesUnder(const fs::path& folder) {
  static const std::regex include(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
  std::vector<Include> found;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const std::string ext = entry.path().extension().string();
    if (ext != ".h" && ext != ".cpp") continue;
    std::ifstream in(entry.path());
    std::string text;
    for (int line = 1; std::getline(in, text); ++line) {
      std::smatch m;
      if (std::regex_search(text, m, include))
        found.push_back({entry.path().string(), line, m[2], m[1] == "\""});
    }
  }
  return found;
}

const fs::path kSource = fs::path(DICETRAIL_SOURCE_DIR) / "src";

TEST(LayersTest, EveryFolderUnderSrcHasALayer) {
  std::set<std::string> known;
  for (const Layer& layer : Layers()) known.insert(layer.folder);
  for (const auto& entry : fs::directory_iterator(kSource)) {
    if (!entry.is_directory()) continue;
    EXPECT_TRUE(known.count(entry.path().filename().string()))
        << entry.path() << " has no row in the layer table of " << __FILE__;
  }
}

// Both builds take their folders from src/Sources.cmake; its game folders are this table's, in
// the same order.
TEST(LayersTest, TheBuildListsTheGameFoldersOfThisTable) {
  std::ifstream in(kSource / "Sources.cmake");
  std::stringstream text;
  text << in.rdbuf();
  std::smatch m;
  const std::string cmake = text.str();
  ASSERT_TRUE(std::regex_search(cmake, m, std::regex(R"(set\(DICETRAIL_GAME_FOLDERS ([^)]*)\))")))
      << "src/Sources.cmake sets DICETRAIL_GAME_FOLDERS";
  std::vector<std::string> listed;
  std::stringstream folders(m[1].str());
  for (std::string folder; folders >> folder;) listed.push_back(folder);
  EXPECT_EQ(listed, kGameOrder);
}

TEST(LayersTest, NoIncludeCrossesALayerUpward) {
  for (const Layer& layer : Layers()) {
    const fs::path folder = kSource / layer.folder;
    if (!fs::exists(folder)) continue;
    for (const Include& inc : IncludesUnder(folder)) {
      const std::string where = inc.file + ":" + std::to_string(inc.line) + ": ";
      if (inc.quoted) {
        const auto slash = inc.target.find('/');
        if (slash == std::string::npos) continue;  // beside the including file
        const std::string target = inc.target.substr(0, slash);
        EXPECT_TRUE(target == layer.folder || layer.mayInclude.count(target))
            << where << layer.folder << "/ may not include \"" << inc.target << "\"";
      } else {
        for (const std::string& prefix : layer.mayNotInclude)
          EXPECT_NE(inc.target.rfind(prefix, 0), 0u)
              << where << layer.folder << "/ may not include <" << inc.target << ">";
      }
    }
  }
}

// The engine layer reads JSON in its .cpp files; of its headers only these show it, and no game
// file includes them (the game folders may not include <nlohmann/...>; these are for the
// engine's own files, the authoring commands and tests).
TEST(LayersTest, EngineHeadersKeepJsonToThemselves) {
  const std::set<std::string> jsonHeaders = {"JsonFields.h", "JsonText.h", "TraceRecording.h"};
  for (const Include& inc : IncludesUnder(kSource / "platform")) {
    if (fs::path(inc.file).extension() != ".h" || inc.quoted) continue;
    if (inc.target.rfind("nlohmann/", 0) != 0) continue;
    EXPECT_TRUE(jsonHeaders.count(fs::path(inc.file).filename().string()))
        << inc.file << ":" << inc.line << ": an engine header the game may include shows JSON";
  }
  for (const Layer& layer : Layers()) {
    if (!layer.mayNotInclude.empty() && layer.folder != "platform") {
      const fs::path folder = kSource / layer.folder;
      if (!fs::exists(folder)) continue;
      for (const Include& inc : IncludesUnder(folder))
        for (const std::string& header : jsonHeaders)
          EXPECT_NE(inc.target, "platform/" + header) << inc.file << ":" << inc.line;
    }
  }
}

}  // namespace
}  // namespace dt
