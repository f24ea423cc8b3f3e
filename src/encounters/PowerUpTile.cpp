#include "encounters/PowerUpTile.h"

#include <algorithm>

#include "board/CameraMain.h"
#include "board/Character.h"
#include "board/Landing.h"
#include "board/TileRules.h"
#include "board/TileTuning.h"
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
  rules.NeedLabel(*this, _powerCount.Get() != nullptr, "_powerCount");
}

bool PowerUpTile::Model(Landing& landing) const {
  landing.Takes(0.7);  // the icon's flight
  // A new scene draws the amount anew: to a player on their way here it is any of the range.
  Landing::Draw(_minValue, _maxValue, 1.0, [&](double chance, int value) {
    landing.Continue(chance, SaturatingAdd(landing.Power(), value), landing.Money());
  });
  return true;
}

void PowerUpTile::Tune(TileTuning& tuning) {
  tuning.Set("_minValue", _minValue, 1 + static_cast<int>(tuning.power / 25));
  tuning.Set("_maxValue", _maxValue, _minValue + 4);
}

}  // namespace dt
