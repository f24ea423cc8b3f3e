/*
 * Holds the close camera through the dialog and a pause of one second, then returns Null whether
 * or not a look was bought.
 */
#include "offers/BarbershopTile.h"

#include "board/CameraMain.h"
#include "board/Character.h"
#include "board/TileRules.h"

namespace dt {

Task<Tile::ResultType> BarbershopTile::ReactTile(Character& character, CameraMain& cameraMain) {
  cameraMain.SetPosition(character.CameraPosition());
  co_await _barbershopView->ShowBarbershop(character);
  // Bought or not, the camera stays close a moment longer.
  co_await WaitSeconds(1.0f);
  cameraMain.SetPosition(character.FarCameraPosition());
  co_return ResultType::Null;
}

void BarbershopTile::CheckRules(TileRules& rules) const {
  // Only the dialog is asked for; prices belong to the looks, not this tile.
  rules.NeedDialog(*this, rules.board.barbershopView, "_barbershopView");
}

TileStakes BarbershopTile::Stakes() const {
  return {TileStakes::Kind::Reward};
}

}  // namespace dt
