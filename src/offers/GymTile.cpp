#include "offers/GymTile.h"

#include "board/CameraMain.h"
#include "board/Character.h"
#include "board/TileRules.h"
#include "platform/TypeRegistry.h"

namespace dt {

void GymTile::Describe(TypeBuilder<GymTile>& type) {
  type.Field("_prize", &GymTile::_prize).Field("_upgradeCost", &GymTile::_upgradeCost);
}

Task<Tile::ResultType> GymTile::ReactTile(Character& character, CameraMain& cameraMain) {
  cameraMain.SetPosition(character.CameraPosition());
  co_await _gymView->ShowGym(character, _prize, _upgradeCost);
  cameraMain.SetPosition(character.FarCameraPosition());
  co_return ResultType::Null;
}

void GymTile::CheckRules(TileRules& rules) const {
  rules.NeedDialog(*this, rules.board.gymView, "_gymView");
  rules.NeedMoney(*this, "_upgradeCost", _upgradeCost);
  rules.power += _prize;
}

TileStakes GymTile::Stakes() const {
  return {.kind = TileStakes::Kind::Purchase, .price = _upgradeCost};
}

}  // namespace dt
