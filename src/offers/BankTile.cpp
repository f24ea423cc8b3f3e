/*
 * Offers a random prize in a dialog when the figure lands, and describes the same landing as
 * weighted outcomes for a model. The live landing, the model and the tuning all work on the same
 * two prize bounds.
 */
#include "offers/BankTile.h"

#include <algorithm>

#include "board/CameraMain.h"
#include "board/Character.h"
#include "board/Landing.h"
#include "board/TileRules.h"
#include "board/TileTuning.h"
#include "platform/Random.h"
#include "platform/Saturating.h"
#include "platform/TypeRegistry.h"

namespace dt {

void BankTile::Describe(TypeBuilder<BankTile>& type) {
  type.Field("_prizeMin", &BankTile::_prizeMin).Field("_prizeMax", &BankTile::_prizeMax);
}

Task<Tile::ResultType> BankTile::ReactTile(Character& character, CameraMain& cameraMain) {
  cameraMain.SetPosition(character.CameraPosition());
  const int prize = Random::Range(_prizeMin, _prizeMax);
  // The far camera position is set only after the dialog completes, so the view holds still while
  // it is open.
  co_await _bankView->ShowBank(character, prize);
  cameraMain.SetPosition(character.FarCameraPosition());
  co_return ResultType::Null;
}

void BankTile::CheckRules(TileRules& rules) const {
  rules.NeedDialog(*this, rules.board.bankView, "_bankView");
}

bool BankTile::Model(Landing& landing) const {
  landing.Takes(0.3);  // a tap on the dialog
  if (!landing.Offer(0)) {
    landing.Stay();
    return true;
  }
  // Each prize becomes an outcome with its own chance: power stays as it was and money grows by
  // the prize, capped instead of overflowing.
  Landing::Draw(_prizeMin, _prizeMax, 1.0, [&](double chance, int prize) {
    landing.Continue(chance, landing.Power(), SaturatingAdd(landing.Money(), prize));
  });
  return true;
}

void BankTile::Tune(TileTuning& tuning) {
  // With money at 150 the minimum is set to 2 + 10 = 12. The maximum is built on _prizeMin, so the
  // minimum has to be set first.
  tuning.Set("_prizeMin", _prizeMin, 2 + static_cast<int>(tuning.money / 15));
  tuning.Set("_prizeMax", _prizeMax, _prizeMin + 4);
}

}  // namespace dt
