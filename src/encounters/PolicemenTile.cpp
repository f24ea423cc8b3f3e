/*
 * Plays a fight on the meter and turns its outcome into one of three endings: won, paid off or
 * lost. ReactTile leaves the fight itself to FightUtility and then branches on the outcome and on
 * the character's money. CheckRules, Model and Tune work on the same _health and _moneyPenalti
 * without playing anything, so a change to how ReactTile settles a fight has to be carried into
 * them as well.
 */
#include "encounters/PolicemenTile.h"

#include <algorithm>
#include <cmath>

#include "board/CameraMain.h"
#include "board/Character.h"
#include "board/Landing.h"
#include "board/TileRules.h"
#include "board/TileTuning.h"
#include "encounters/FightUtility.h"
#include "platform/Log.h"
#include "platform/Saturating.h"
#include "platform/TypeRegistry.h"

namespace dt {

void PolicemenTile::Describe(TypeBuilder<PolicemenTile>& type) {
  type.Field("_tapToTime", &PolicemenTile::_tapToTime)
      .Field("_health", &PolicemenTile::_health)
      .Field("_moneyPenalti", &PolicemenTile::_moneyPenalti)
      .Field("_moveTime", &PolicemenTile::_moveTime)
      .Field("_healthText", &PolicemenTile::_healthText)
      .Field("_police", &PolicemenTile::_police)
      .Field("_hitFx", &PolicemenTile::_hitFx)
      .Field("_hitedFx", &PolicemenTile::_hitedFx)
      .Field("_particlePay", &PolicemenTile::_particlePay)
      .Field("_canvas", &PolicemenTile::_canvas);
}

void PolicemenTile::Awake() {
  FightUtility::ShowHealth(*this, _healthText, _health);
}

void PolicemenTile::Update() {
  // The camera reference stays empty when the board has no camera transform, and this runs every
  // frame, hence the variant that allows for it.
  FightUtility::FaceCameraIfBound(_canvas, _cameraTransform);
}

Task<Tile::ResultType> PolicemenTile::ReactTile(Character& character, CameraMain& cameraMain) {
  const FightOutcome fight = co_await FightUtility::Fight(*_tapToTime, _moveTime, _health,
                                                          character, cameraMain, _healthText);
  // Hidden before the branches, so the canvas is gone whichever way the fight ended.
  _canvas->SetActive(false);
  if (fight.won) {
    Log::Info("tap to time result {0} . damage {1} . heals {2} . result {3}", fight.strength,
              fight.damage, _health, ResultType::Null);
    _police->SetTrigger("FallDown");
    character.SetAnimation(Character::Animations::Kick);
    _hitedFx->gameObject().SetActive(true);
    // Holds the result back for a second while the fall and the kick play.
    co_await WaitSeconds(1.0f);
    co_return ResultType::Null;
  }
  // Equal money is enough: the penalty is a floor, not a bar.
  if (character.Money() >= _moneyPenalti) {
    character.SetMoney(SaturatingSub(character.Money(), _moneyPenalti));
    _particlePay->gameObject().SetActive(true);
    // The fine's coins leave the money counter for the policemen.
    if (InGameView* hud = _inGameView.Get(); hud && _moneyPenalti > 0)
      hud->StartRoutine(hud->FlyFromMoney(_particlePay->transform()));
    Log::Info("tap to time result {0} . damage {1} . heals {2} . result {3} . player money {4}",
              fight.strength, fight.damage, _health, ResultType::Null, character.Money());
    // The paid ending is the only one without a wait of its own: the coins fly in a routine of the
    // HUD that nothing here awaits.
    co_return ResultType::Null;
  }
  Log::Info("tap to time result {0} . damage {1} . heals {2} . result {3} . not enough money.",
            fight.strength, fight.damage, _health, ResultType::Lose);
  _police->SetTrigger("Kick");
  _hitFx->gameObject().SetActive(true);
  character.SetAnimation(Character::Animations::Fall);
  co_await WaitSeconds(1.0f);
  co_return ResultType::Lose;
}

std::string PolicemenTile::Validate(const PolicemenTile& tile) {
  return FightUtility::CheckSwingTime("PolicemenTile._moveTime", tile._moveTime);
}

void PolicemenTile::CheckRules(TileRules& rules) const {
  // A lost fight can be paid off, so either the health or the penalty must be reachable.
  if (!_tapToTime.Get()) rules.Fail(*this, "_tapToTime", "a fight needs its timing meter");
  // Both have to be out of reach to fail. With power 30 and money 10, health 40 passes with a
  // penalty of 10 and fails with 11.
  if (_health > rules.power && _moneyPenalti > rules.money)
    rules.Fail(*this, "_health",
               "neither the health " + std::to_string(_health) + " nor the penalty " +
                   std::to_string(_moneyPenalti) + " is within reach by then");
  rules.NeedLabel(*this, _healthText.Get() != nullptr, "_healthText");
}

bool PolicemenTile::Model(Landing& landing) const {
  FightUtility::ModelFight(landing, _moveTime, _health, _moneyPenalti);
  return true;
}

// With money 100 and hardness 0.5 the computed fine is 100 * 0.75 + 1 = 76; with no money it is 1.
void PolicemenTile::Tune(TileTuning& tuning) {
  tuning.Set("_health", _health, FightUtility::TunedHealth(tuning));
  // The fine: a share of the money a player has here, more when harder.
  tuning.Set(
      "_moneyPenalti", _moneyPenalti,
      std::max(1, static_cast<int>(std::lround(tuning.money * (0.3 + 0.9 * tuning.hardness) + 1))));
  tuning.UseMeter("_tapToTime");
}

}  // namespace dt
