#include "encounters/PowerUpTile.h"

#include "board/CameraMain.h"
#include "board/Character.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Saturating.h"

namespace dt {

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

}  // namespace dt
