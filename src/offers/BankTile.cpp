#include "offers/BankTile.h"

#include <algorithm>

#include "board/CameraMain.h"
#include "board/Character.h"
#include "board/TileRules.h"
#include "platform/Random.h"
#include "platform/TypeRegistry.h"

namespace dt {

void BankTile::Describe(TypeBuilder<BankTile>& type) {
  type.Field("_prizeMin", &BankTile::_prizeMin).Field("_prizeMax", &BankTile::_prizeMax);
}

Task<Tile::ResultType> BankTile::ReactTile(Character& character, CameraMain& cameraMain) {
  cameraMain.SetPosition(character.CameraPosition());
  const int prize = Random::Range(_prizeMin, _prizeMax);
  co_await _bankView->ShowBank(character, prize);
  cameraMain.SetPosition(character.FarCameraPosition());
  co_return ResultType::Null;
}

void BankTile::CheckRules(TileRules& rules) const {
  rules.NeedDialog(*this, rules.board.bankView, "_bankView");
  rules.money += std::max(_prizeMax - 1, _prizeMin);
}

TileStakes BankTile::Stakes() const {
  return {TileStakes::Kind::Reward};
}

}  // namespace dt
