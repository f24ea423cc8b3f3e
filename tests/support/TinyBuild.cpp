/*
 * Turns short track descriptions into a level folder on disk. The constructor links the prefabs,
 * copies the start-up scene, writes one JSON file per level through TinyLevelFile and lists them
 * all in build.json; the destructor deletes the folder. The track helpers only build tile lists
 * and touch no files.
 */
#include "support/TinyBuild.h"

#include <unistd.h>

#include <atomic>
#include <fstream>

namespace dt::test {

namespace fs = std::filesystem;

namespace {

std::string ComponentOf(const std::string& prefab) {
  // "policemen_tile" -> "PolicemenTile"
  std::string name;
  bool upper = true;
  for (char c : prefab) {
    if (c == '_') {
      upper = true;
      continue;
    }
    name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
    upper = false;
  }
  return name;
}

bool IsFight(const std::string& prefab) {
  return prefab == "bandit_tile" || prefab == "dog_tile" || prefab == "policemen_tile";
}

}  // namespace

nlohmann::json TinyLevelFile(const TinyLevel& level) {
  using nlohmann::json;
  json objects = json::array();
  json frame = {{"id", "frame"}, {"prefab", "prefabs/level_frame.json"}};
  if (!level.frameOverrides.empty()) frame["overrides"] = level.frameOverrides;
  objects.push_back(frame);
  for (std::size_t i = 0; i < level.track.size(); ++i) {
    const TinyTile& tile = level.track[i];
    // The index gives both the id, padded to two digits (7 becomes "t07", 12 becomes "t12"), and
    // the z position, so tiles stand one unit apart in track order.
    json entry = {{"id", "t" + std::string(i < 10 ? "0" : "") + std::to_string(i)},
                  {"prefab", "prefabs/tiles/" + tile.prefab + ".json"},
                  {"parent", "frame/board"},
                  {"position", {0, 0, static_cast<int>(i)}}};
    json fields = tile.fields;
    // Works on a copy of the tile's fields, so the caller's level stays unchanged, and a meter the
    // test names itself is kept.
    if (IsFight(tile.prefab) && !fields.contains("_tapToTime"))
      fields["_tapToTime"] = "frame/meter";
    // Fields are keyed by component type, so those of "dog_tile" go under "DogTile".
    if (!fields.empty()) entry["fields"] = {{ComponentOf(tile.prefab), fields}};
    objects.push_back(entry);
  }
  json service = {{"_tiles", "frame/board"},     {"_character", "frame/character"},
                  {"_menuView", "frame/menu"},   {"_inGameView", "frame/hud/hud"},
                  {"_winView", "frame/win"},     {"_loseView", "frame/lose"},
                  {"_levelReward", level.reward}};
  if (level.tutorial) {
    objects.push_back({{"id", "tutorial"},
                       {"name", "Tutorial"},
                       {"components", {{{"type", "TutorialScenario"}}}}});
    // Must be set before the GameService object below is pushed, because that copies service.
    service["_tutorialScenario"] = "tutorial";
  }
  objects.push_back({{"id", "game"},
                     {"name", "GameService"},
                     {"components", {{{"type", "GameService"}, {"fields", service}}}}});
  return {{"objects", objects}};
}

TinyBuild::TinyBuild(const std::vector<TinyLevel>& levels) {
  // The process id separates test programs running at once, and the counter separates builds
  // within one program.
  static std::atomic<int> made{0};
  dir_ = fs::temp_directory_path() /
         ("dicetrail-tiny-" + std::to_string(::getpid()) + "-" + std::to_string(made++));
  fs::remove_all(dir_);
  fs::create_directories(dir_);
  const std::string source = DICETRAIL_SOURCE_DIR;
  // A link, not a copy: remove_all deletes the link itself and leaves the source prefabs alone.
  fs::create_directory_symlink(source + "/levels/prefabs", dir_ / "prefabs");
  fs::copy_file(source + "/levels/startup.json", dir_ / "startup.json");
  // The start-up scene takes index 0, so levels[0] is scene 1, in level1.json.
  nlohmann::json scenes = nlohmann::json::array({"startup.json"});
  for (std::size_t i = 0; i < levels.size(); ++i) {
    const std::string file = "level" + std::to_string(i + 1) + ".json";
    std::ofstream(dir_ / file) << TinyLevelFile(levels[i]).dump(1);
    scenes.push_back(file);
  }
  std::ofstream(dir_ / "build.json") << nlohmann::json{{"scenes", scenes}}.dump();
}

TinyBuild::~TinyBuild() {
  // With an error code, a failed removal is ignored instead of throwing out of the destructor.
  std::error_code ignored;
  fs::remove_all(dir_, ignored);
}

std::vector<TinyTile> Plain(int n) {
  return std::vector<TinyTile>(static_cast<std::size_t>(n), TinyTile{"tile"});
}

std::vector<TinyTile> Hazards(int n) {
  return std::vector<TinyTile>(static_cast<std::size_t>(n), TinyTile{"tree_killer_tile"});
}

// Keeps the order given: Join({Plain(2), Hazards(1)}) puts the hazard at index 2.
std::vector<TinyTile> Join(std::initializer_list<std::vector<TinyTile>> parts) {
  std::vector<TinyTile> track;
  for (const auto& part : parts) track.insert(track.end(), part.begin(), part.end());
  return track;
}

}  // namespace dt::test
