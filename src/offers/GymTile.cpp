/*
 * Runs a visit to the gym: the camera moves in, the dialog offers power for money, and the camera
 * moves back once the dialog's task completes. The same prize and cost feed the dialog and the
 * model, so the forecast matches what a purchase does.
 */
#include "offers/GymTile.h"

#include <algorithm>
#include <cmath>

#include "board/CameraMain.h"
#include "board/Character.h"
#include "board/Landing.h"
#include "board/TileRules.h"
#include "board/TileTuning.h"
#include "platform/Saturating.h"
#include "platform/TypeRegistry.h"

namespace dt {

void GymTile::Describe(TypeBuilder<GymTile>& type) {
  type.Field("_prize", &GymTile::_prize).Field("_upgradeCost", &GymTile::_upgradeCost);
}

Task<Tile::ResultType> GymTile::ReactTile(Character& character, CameraMain& cameraMain) {
  cameraMain.SetPosition(character.CameraPosition());
  co_await _gymView->ShowGym(character, _prize, _upgradeCost, &transform());
  cameraMain.SetPosition(character.FarCameraPosition());
  co_return ResultType::Null;
}

void GymTile::CheckRules(TileRules& rules) const {
  rules.NeedDialog(*this, rules.board.gymView, "_gymView");
  rules.NeedMoney(*this, "_upgradeCost", _upgradeCost);
}

bool GymTile::Model(Landing& landing) const {
  landing.Takes(0.3);  // a tap on the dialog
  if (landing.Offer(_upgradeCost))
    landing.Continue(1.0, SaturatingAdd(landing.Power(), _prize),
                     SaturatingSub(landing.Money(), _upgradeCost));
  else
    landing.Stay();
  return true;
}

void GymTile::Tune(TileTuning& tuning) {
  tuning.Set("_prize", _prize, 2 + static_cast<int>(tuning.power / 20));
  // Dearer when harder, but never more than a player can have here.
  tuning.Set("_upgradeCost", _upgradeCost,
             static_cast<int>(std::clamp<long long>(std::lround(_prize * (1.2 + tuning.hardness)),
                                                    1, std::max<long long>(1, tuning.mostMoney))));
}

}  // namespace dt
