/*
 * Runs a visit to the prize wheel and models its outcome. The four amounts go to the dialog, which
 * pays one of them for a spin or nothing when closed. Once the dialog's task completes, the camera
 * moves back, the gift is hidden and the effect object is switched on.
 */
#include "offers/SpinnerTile.h"

#include <algorithm>

#include "board/CameraMain.h"
#include "board/Character.h"
#include "board/Landing.h"
#include "board/TileRules.h"
#include "board/TileTuning.h"
#include "platform/Saturating.h"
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
  // All four amounts are plain ints, so a swapped pair would still compile; the order is power
  // before money, and max before min.
  co_await _spinnerView->ShowSpinnerView(character, _maxPower, _minPower, _maxMoney, _minMoney);
  cameraMain.SetPosition(character.FarCameraPosition());
  _gift->SetActive(false);
  _particleSystem->gameObject().SetActive(true);
  co_return ResultType::Null;
}

void SpinnerTile::CheckRules(TileRules& rules) const {
  rules.NeedDialog(*this, rules.board.spinnerView, "_spinnerView");
}

bool SpinnerTile::Model(Landing& landing) const {
  // On average 1.5 turns x 2 s + 1 s + 1 s of pause make 5 s; the other 0.3 equals the gym's time
  // for a tap.
  landing.Takes(5.3);  // one or two turns of 2 s and 1 s more, then the prize's pause
  if (!landing.Offer(0)) {
    landing.Stay();
    return true;
  }
  // Eight equal segments: max power, max money, min power, min money, twice each.
  const int power = landing.Power(), money = landing.Money();
  // Two of eight segments carry each amount, so each chance is 2 / 8 = 0.25 and the four add up to
  // 1.
  landing.Continue(0.25, SaturatingAdd(power, _maxPower), money);
  landing.Continue(0.25, power, SaturatingAdd(money, _maxMoney));
  landing.Continue(0.25, SaturatingAdd(power, _minPower), money);
  landing.Continue(0.25, power, SaturatingAdd(money, _minMoney));
  return true;
}

void SpinnerTile::Tune(TileTuning& tuning) {
  tuning.Set("_maxPower", _maxPower, 3 + static_cast<int>(tuning.power / 25));
  // Derived from _maxPower, which therefore has to be set first: a _maxPower of 5 gives 6.
  tuning.Set("_minPower", _minPower, _maxPower + 1);
  tuning.Set("_maxMoney", _maxMoney, 3 + static_cast<int>(tuning.money / 25));
  // A _maxMoney of 4 gives 2; the floor of 1 applies when _maxMoney is 2 or less.
  tuning.Set("_minMoney", _minMoney, std::max(1, _maxMoney - 2));
}

}  // namespace dt
