/*
 * Plays out a tile where a single meter fight either lets the level go on or loses it. ReactTile
 * awaits FightUtility::Fight, turns its outcome into a result and starts the matching animations
 * and effects. Model hands the same _health and _moveTime to ModelFight, so the tools' prediction
 * follows the numbers the real fight uses.
 */
#include "encounters/BanditTile.h"

#include "board/CameraMain.h"
#include "board/Character.h"
#include "board/Landing.h"
#include "board/TileRules.h"
#include "board/TileTuning.h"
#include "encounters/FightUtility.h"
#include "platform/Log.h"
#include "platform/TypeRegistry.h"

namespace dt {

// _cameraTransform is not registered here: Initialize binds it from the board, and until then
// Update turns nothing.
void BanditTile::Describe(TypeBuilder<BanditTile>& type) {
  type.Field("_health", &BanditTile::_health)
      .Field("_moveTime", &BanditTile::_moveTime)
      .Field("_tapToTime", &BanditTile::_tapToTime)
      .Field("_healthText", &BanditTile::_healthText)
      .Field("_banditAnimator", &BanditTile::_banditAnimator)
      .Field("_hitFx", &BanditTile::_hitFx)
      .Field("_hitedFx", &BanditTile::_hitedFx)
      .Field("_canvas", &BanditTile::_canvas);
}

void BanditTile::Awake() {
  FightUtility::ShowHealth(*this, _healthText, _health);
}

void BanditTile::Update() {
  FightUtility::FaceCameraIfBound(_canvas, _cameraTransform);
}

Task<Tile::ResultType> BanditTile::ReactTile(Character& character, CameraMain& cameraMain) {
  // _health goes in by value and is not lowered by a fight. With 2 health, damage of 2.0 gives
  // Null and 1.5 gives Lose.
  const FightOutcome fight = co_await FightUtility::Fight(*_tapToTime, _moveTime, _health,
                                                          character, cameraMain, _healthText);
  const ResultType result = fight.won ? ResultType::Null : ResultType::Lose;
  Log::Info("tap to time result {0} . damage {1} . heals {2} . result {3}", fight.strength,
            fight.damage, _health, result);
  _canvas->SetActive(false);
  if (fight.won) {
    _banditAnimator->SetTrigger("FallDown");
    _hitedFx->gameObject().SetActive(true);
    character.SetAnimation(Character::Animations::Kick);
    _hitFx->gameObject().SetActive(true);
  } else {
    _banditAnimator->SetTrigger("Kick");
    _hitFx->gameObject().SetActive(true);
    character.SetAnimation(Character::Animations::Fall);
  }
  // Holds the result back while the animations play; ModelFight counts this second in its 2.5, so
  // the two change together.
  co_await WaitSeconds(1.0f);
  co_return result;
}

std::string BanditTile::Validate(const BanditTile& tile) {
  return FightUtility::CheckSwingTime("BanditTile._moveTime", tile._moveTime);
}

void BanditTile::CheckRules(TileRules& rules) const {
  rules.NeedFight(*this, _tapToTime.Get() != nullptr, _health);
  rules.NeedLabel(*this, _healthText.Get() != nullptr, "_healthText");
}

bool BanditTile::Model(Landing& landing) const {
  // Without a penalty, a strength step that falls short of _health can only lose the level.
  FightUtility::ModelFight(landing, _moveTime, _health, std::nullopt);
  return true;
}

void BanditTile::Tune(TileTuning& tuning) {
  tuning.Set("_health", _health, FightUtility::TunedHealth(tuning));
  tuning.UseMeter("_tapToTime");
}

}  // namespace dt
