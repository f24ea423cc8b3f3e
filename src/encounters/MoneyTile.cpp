#include "encounters/MoneyTile.h"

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

void MoneyTile::Describe(TypeBuilder<MoneyTile>& type) {
  type.Field("_minValue", &MoneyTile::_minValue)
      .Field("_maxValue", &MoneyTile::_maxValue)
      .Field("_money", &MoneyTile::_money)
      .Field("_moneyIcon", &MoneyTile::_moneyIcon)
      .Field("_smoke", &MoneyTile::_smoke)
      .Field("_moneyCount", &MoneyTile::_moneyCount);
}

void MoneyTile::Awake() {
  _value = Random::Range(_minValue, _maxValue);
  // The load of a scene must not fail over a missing label; the amount is still paid.
  if (WorldText* text = _moneyCount.Get()) {
    text->SetText(Format("{0}", _value));
  } else {
    Log::Warning(
        Format("MoneyTile on '{0}' has no _moneyCount to show its amount", gameObject().Name()));
  }
}

Task<Tile::ResultType> MoneyTile::ReactTile(Character& character, CameraMain& cameraMain) {
  // The counter shows the new total before the icon sets off.
  character.SetMoney(SaturatingAdd(character.Money(), _value));
  cameraMain.SetPosition(character.FarCameraPosition());
  _smoke->gameObject().SetActive(true);
  _money->SetEnabled(true);
  _moneyIcon->SetActive(true);
  co_await _inGameView->RunRoutine(_inGameView->FlyAtMoney(*_moneyIcon));
  _moneyIcon->SetActive(false);
  co_return ResultType::Null;
}

void MoneyTile::CheckRules(TileRules& rules) const {
  if (!rules.hasHud)
    rules.Fail(*this, "_inGameView", "the level has no HUD beside its menu for the icon to fly to");
  rules.NeedLabel(*this, _moneyCount.Get() != nullptr, "_moneyCount");
}

bool MoneyTile::Model(Landing& landing) const {
  landing.Takes(0.7);  // the icon's flight
  // A new scene draws the amount anew: to a player on their way here it is any of the range.
  Landing::Draw(_minValue, _maxValue, 1.0, [&](double chance, int value) {
    landing.Continue(chance, landing.Power(), SaturatingAdd(landing.Money(), value));
  });
  return true;
}

void MoneyTile::Tune(TileTuning& tuning) {
  tuning.Set("_minValue", _minValue, 1 + static_cast<int>(tuning.money / 20));
  tuning.Set("_maxValue", _maxValue, _minValue + 5);
}

}  // namespace dt
