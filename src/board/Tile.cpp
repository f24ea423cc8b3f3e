/*
 * Supplies the defaults a tile kind can override: a reaction that only moves the camera, empty
 * set-up and checks, and Plain stakes.
 */
#include "board/Tile.h"

#include "board/CameraMain.h"
#include "board/Character.h"

namespace dt {

Task<Tile::ResultType> Tile::ReactTile(Character& character, CameraMain& cameraMain) {
  cameraMain.SetPosition(character.FarCameraPosition());
  co_return ResultType::Null;
}

void Tile::Initialize(const TileContext&) {}

void Tile::CheckRules(TileRules&) const {}

TileStakes Tile::Stakes() const {
  return {};
}

std::string_view EnumName(Tile::ResultType result) {
  switch (result) {
    case Tile::ResultType::Null:
      return "Null";
    case Tile::ResultType::Win:
      return "Win";
    case Tile::ResultType::Lose:
      return "Lose";
    case Tile::ResultType::TrainWin:
      return "TrainWin";
  }
  // Reached only by an integer cast outside the four results, such as 4.
  return "Unknown";
}

}  // namespace dt
