#pragma once
// A level folder written for one test: the shipped prefabs, the start-up scene and level scenes
// made of a short track, so that a test can state a track in a line and ask the game's own
// commands (analyse, validate, play) about it. The folder is removed with the object.

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace dt::test {

// One tile: its prefab's name ("bandit_tile") and the fields of its tile component, if any.
// Fights get the level frame's meter unless the fields say otherwise.
struct TinyTile {
  std::string prefab;
  nlohmann::json fields = nlohmann::json::object();
};

struct TinyLevel {
  std::vector<TinyTile> track;
  int reward = 5;
  bool tutorial = false;  // the first level's tutorial, with its two forced walks
  // Changes to the level frame's objects, by their id in the frame ("board", "gym", ...).
  nlohmann::json frameOverrides = nlohmann::json::object();
};

class TinyBuild {
 public:
  explicit TinyBuild(const std::vector<TinyLevel>& levels);
  ~TinyBuild();
  TinyBuild(const TinyBuild&) = delete;
  TinyBuild& operator=(const TinyBuild&) = delete;

  const std::filesystem::path& Dir() const { return dir_; }
  std::string Folder() const { return dir_.string(); }

 private:
  std::filesystem::path dir_;
};

// The level file of one track, as a level designer writes it on the shipped level frame.
nlohmann::json TinyLevelFile(const TinyLevel& level);

// Shorthands for tracks: n plain tiles, n tree hazards.
std::vector<TinyTile> Plain(int n);
std::vector<TinyTile> Hazards(int n);
std::vector<TinyTile> Join(std::initializer_list<std::vector<TinyTile>> parts);

}  // namespace dt::test
