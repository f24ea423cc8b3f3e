#include "offers/SpinnerTile.h"

#include <algorithm>

#include "board/CameraMain.h"
#include "board/Character.h"
#include "board/TileRules.h"
#include "platform/TypeRegistry.h"

namespace dt {

void SpinnerTile::Describe(TypeBuilder<SpinnerTile>& type) {
  type.Field("_maxPower", &SpinnerTile::_maxPower)
      .Field("_minPower", &SpinnerTile::_minPower)
      .Field("_maxMoney", &SpinnerTile::_maxMoney)
      .Field("_minMoney", &SpinnerTile::_minMoney)
      .Field("_gift", &SpinnerTile::_gift)
      .Field("_particleSystem", &SpinnerTile::_particleSystem);
}

Task<Tile::ResultType> SpinnerTile::ReactTile(Character& character, CameraMain& cameraMain) {
  cameraMain.SetPosition(character.CameraPosition());
  co_await _spinnerView->ShowSpinnerView(character, _maxPower, _minPower, _maxMoney, _minMoney);
  cameraMain.SetPosition(character.FarCameraPosition());
  _gift->SetActive(false);
  _particleSystem->gameObject().SetActive(true);
  co_return ResultType::Null;
}

void SpinnerTile::CheckRules(TileRules& rules) const {
  rules.NeedDialog(*this, rules.board.spinnerView, "_spinnerView");
  rules.power += std::max(_maxPower, _minPower);
  rules.money += std::max(_maxMoney, _minMoney);
}

TileStakes SpinnerTile::Stakes() const {
  return {TileStakes::Kind::Reward};
}

}  // namespace dt
