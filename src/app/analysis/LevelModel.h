#pragma once
// What the analyser needs to know of a level: the track in order, each tile with its kind's name
// and what its kind says of it once (how long its reaction takes, whether it offers something,
// whether it fights on the meter), the level's reward and tutorial, and the looks the shops
// sell. What landing on a tile does is the tile's own description (Tile::Model); the model keeps
// alive whatever holds the tiles.

#include <memory>
#include <string>
#include <vector>

namespace dt {

class CharacterView;
class Scene;
class TileBase;

struct TrackTile {
  const TileBase* tile = nullptr;
  std::string kind;               // the registered type's name without "Tile": "train_killer"
  double seconds = 0;             // how long its reaction takes
  bool offer = false;             // it offers something the player may decline
  std::vector<float> meterTimes;  // the meter's half-swing times its fight swings at
};

struct LevelModel {
  std::vector<TrackTile> track;
  int reward = 0;
  bool tutorial = false;
  const CharacterView* looks = nullptr;  // the looks the shops sell (none when null)
  std::shared_ptr<const void> owner;     // what holds the tiles and the looks
};

// "BanditTile" to "bandit", "Tile" to "tile"; and back.
std::string KindName(const std::string& typeName);
std::string KindType(const std::string& kind);
// Where a kind's prefab lies in a level folder: prefabs/tiles/bandit_tile.json.
std::string KindPrefab(const std::string& kind);

// What a tile's kind says of it. Throws std::runtime_error naming the kind when it does not
// say what landing on it does: a tool that cannot model a kind refuses it.
TrackTile DescribeTile(const TileBase& tile, const CharacterView* looks);

// The level of a built scene, which the model keeps. Throws std::runtime_error when the scene
// has no board or game service, or a tile whose kind cannot be modelled.
LevelModel ReadLevelModel(std::shared_ptr<Scene> scene);

}  // namespace dt
