/*
 * Reads a built scene into the track model the analysis counts with, and translates between a tile
 * type's name, its kind name and its prefab path. ReadLevelModel finds the board and the game
 * service and passes each tile through DescribeTile, which throws for a kind that cannot be
 * modelled. The model holds plain pointers into the scene, so it takes a share of the scene as
 * well.
 */
#include "app/analysis/LevelModel.h"

#include <cctype>
#include <stdexcept>

#include "board/Character.h"
#include "board/CharacterView.h"
#include "board/Landing.h"
#include "board/Tiles.h"
#include "flow/GameService.h"
#include "platform/Scene.h"

namespace dt {

// Lowers each capital and puts an underscore before all but the first: "TrainKillerTile" loses its
// ending and becomes "train_killer".
std::string KindName(const std::string& typeName) {
  std::string base = typeName;
  if (base.size() > 4 && base.compare(base.size() - 4, 4, "Tile") == 0)
    base.resize(base.size() - 4);
  else if (base == "Tile")
    return "tile";
  std::string name;
  for (char c : base) {
    if (std::isupper(static_cast<unsigned char>(c)) && !name.empty()) name += '_';
    name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return name;
}

// Checks nothing: "bandit" and "Bandit" both give "BanditTile", so the result still has to be
// looked up.
std::string KindType(const std::string& kind) {
  if (kind == "tile") return "Tile";
  std::string type;
  bool upper = true;
  for (char c : kind) {
    if (c == '_') {
      upper = true;
      continue;
    }
    type += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
    upper = false;
  }
  return type + "Tile";
}

std::string KindPrefab(const std::string& kind) {
  return kind == "tile" ? "prefabs/tiles/tile.json" : "prefabs/tiles/" + kind + "_tile.json";
}

TrackTile DescribeTile(const TileBase& tile, const CharacterView* looks) {
  TrackTile t;
  t.tile = &tile;
  t.kind = KindName(tile.TypeName());
  Landing landing;
  // Only the time, the offer and the meter times are read from this landing, not its outcomes,
  // which are those of a player with no power or money.
  if (!landing::Describe(tile, {0, 0, false, {0, 0, 0, 0, 1}, looks}, &landing))
    throw std::runtime_error("the tile kind " + tile.TypeName() +
                             " does not say what landing on it does (Tile::Model), so it "
                             "cannot be modelled");
  t.seconds = landing.Seconds();
  t.offer = landing.MadeOffer();
  t.meterTimes = landing.MeterTimes();
  return t;
}

LevelModel ReadLevelModel(std::shared_ptr<Scene> scene) {
  Tiles* board = scene->FindObjectOfType<Tiles>(true);
  GameService* service = scene->FindObjectOfType<GameService>(true);
  if (!board || !service) throw std::runtime_error("the scene has no board or no game service");
  LevelModel level;
  if (CharacterView* view = scene->FindObjectOfType<CharacterView>(true)) level.looks = view;
  // The track as the board collects it when loaded: active tiles, hierarchy order.
  for (TileBase* tile : board->gameObject().GetComponentsInChildren<TileBase>()) {
    try {
      level.track.push_back(DescribeTile(*tile, level.looks));
    } catch (const std::runtime_error& e) {
      throw std::runtime_error("object '" + tile->gameObject().Id() + "': " + e.what());
    }
  }
  if (level.track.empty()) throw std::runtime_error("the board has no tiles");
  level.reward = service->_levelReward;
  level.tutorial = service->_tutorialScenario.Get() != nullptr;
  // Moved last, since the lookups above still go through the scene.
  level.owner = std::move(scene);
  return level;
}

}  // namespace dt
