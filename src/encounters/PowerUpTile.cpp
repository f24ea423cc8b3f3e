#include "encounters/PowerUpTile.h"

#include <algorithm>

#include "board/CameraMain.h"
#include "board/Character.h"
#include "board/TileRules.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Saturating.h"
#include "platform/TypeRegistry.h"

namespace dt {

void PowerUpTile::Describe(TypeBuilder<PowerUpTile>& type) {
  type.Field("_minValue", &PowerUpTile::_minValue)
      .Field("_maxValue", &PowerUpTile::_maxValue)
      .Field("_dumbBell", &PowerUpTile::_dumbBell)
      .Field("_dumbBellIcon", &PowerUpTile::_dumbBellIcon)
      .Field("_smoke", &PowerUpTile::_smoke)
      .Field("_powerCount", &PowerUpTile::_powerCount);
}

void PowerUpTile::Awake() {
  _value = Random::Range(_minValue, _maxValue);
  // The load of a scene must not fail over a missing label; the amount is still paid.
  if (WorldText* text = _powerCount.Get()) {
    text->SetText(Format("{0}", _value));
  } else {
    Log::Warning(
        Format("PowerUpTile on '{0}' has no _powerCount to show its amount", gameObject().Name()));
  }
}

Task<Tile::ResultType> PowerUpTile::ReactTile(Character& character, CameraMain& cameraMain) {
  // The counter shows the new total (and the figure its power-up effect) before the icon flies.
  character.SetTotalPower(SaturatingAdd(character.TotalPower(), _value));
  cameraMain.SetPosition(character.FarCameraPosition());
  _smoke->gameObject().SetActive(true);
  _dumbBell->SetEnabled(true);
  _dumbBellIcon->SetActive(true);
  co_await _inGameView->RunRoutine(_inGameView->FlyAtPower(*_dumbBellIcon));
  _dumbBellIcon->SetActive(false);
  co_return ResultType::Null;
}

void PowerUpTile::CheckRules(TileRules& rules) const {
  if (!rules.hasHud)
    rules.Fail(*this, "_inGameView", "the level has no HUD beside its menu for the icon to fly to");
  rules.power += std::max(_maxValue - 1, _minValue);
  rules.NeedLabel(*this, _powerCount.Get() != nullptr, "_powerCount");
}

TileStakes PowerUpTile::Stakes() const {
  return {TileStakes::Kind::Reward};
}

}  // namespace dt
