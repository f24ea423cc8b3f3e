#include "offers/TrainWinTile.h"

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

void TrainWinTile::Describe(TypeBuilder<TrainWinTile>& type) {
  type.Field("_ticketCost", &TrainWinTile::_ticketCost);
}

Task<Tile::ResultType> TrainWinTile::ReactTile(Character& character, CameraMain& cameraMain) {
  cameraMain.SetPosition(character.CameraPosition());
  const ResultType result = co_await _trainWinView->ShowTrainView(character, _ticketCost);
  cameraMain.SetPosition(character.FarCameraPosition());
  co_return result;
}

void TrainWinTile::CheckRules(TileRules& rules) const {
  // The ticket dialog shows no counters, so it needs no HUD.
  rules.NeedDialog(*this, rules.board.trainWinView, "_trainWinView", false);
  rules.NeedMoney(*this, "_ticketCost", _ticketCost);
}

bool TrainWinTile::Model(Landing& landing) const {
  landing.Takes(0.3);  // a tap on the dialog
  if (landing.Offer(_ticketCost))
    landing.Ride(1.0, landing.Power(), SaturatingSub(landing.Money(), _ticketCost));
  else
    landing.Stay();
  return true;
}

void TrainWinTile::Tune(TileTuning& tuning) {
  // Dearer when harder, but never more than a player can have here.
  tuning.Set("_ticketCost", _ticketCost,
             static_cast<int>(std::clamp<long long>(
                 std::lround(tuning.money * (0.9 + 1.2 * tuning.hardness) + 4), 1,
                 std::max<long long>(1, tuning.mostMoney))));
}

}  // namespace dt
