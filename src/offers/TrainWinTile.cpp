#include "offers/TrainWinTile.h"

#include "board/CameraMain.h"
#include "board/Character.h"
#include "board/TileRules.h"
#include "platform/TypeRegistry.h"

namespace dt {

void TrainWinTile::Describe(TypeBuilder<TrainWinTile>& type) {
  type.Field("_ticketCost", &TrainWinTile::_ticketCost);
}

Task<Tile::ResultType> TrainWinTile::ReactTile(Character& character, CameraMain& cameraMain) {
  cameraMain.SetPosition(character.CameraPosition());
  const ResultType result = co_await _trainWinView->ShowTrainView(character, _ticketCost);
  cameraMain.SetPosition(character.FarCameraPosition());
  co_return result;
}

void TrainWinTile::CheckRules(TileRules& rules) const {
  // The ticket dialog shows no counters, so it needs no HUD.
  rules.NeedDialog(*this, rules.board.trainWinView, "_trainWinView", false);
  rules.NeedMoney(*this, "_ticketCost", _ticketCost);
}

TileStakes TrainWinTile::Stakes() const {
  return {.kind = TileStakes::Kind::Purchase, .price = _ticketCost, .winsLevel = true};
}

}  // namespace dt
