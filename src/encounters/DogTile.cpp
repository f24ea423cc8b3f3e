/*
 * Resolves a landing on the dog's tile through the shared meter fight: enough damage fells the
 * dog, anything less ends in a bite and a lost level. The label gets its number in Awake and is
 * turned to the camera each Update, while ReactTile hides the canvas once the fight is over.
 */
#include "encounters/DogTile.h"

#include "board/CameraMain.h"
#include "board/Character.h"
#include "board/Landing.h"
#include "board/TileRules.h"
#include "board/TileTuning.h"
#include "encounters/FightUtility.h"
#include "platform/Log.h"
#include "platform/TypeRegistry.h"

namespace dt {

void DogTile::Describe(TypeBuilder<DogTile>& type) {
  type.Field("_tapToTime", &DogTile::_tapToTime)
      .Field("_health", &DogTile::_health)
      .Field("_moveTime", &DogTile::_moveTime)
      .Field("_canvas", &DogTile::_canvas)
      .Field("_healthText", &DogTile::_healthText)
      .Field("_animator", &DogTile::_animator)
      .Field("_hitedFx", &DogTile::_hitedFx)
      .Field("_hitFx", &DogTile::_hitFx);
}

void DogTile::Awake() {
  FightUtility::ShowHealth(*this, _healthText, _health);
}

void DogTile::Update() {
  FightUtility::FaceCameraIfBound(_canvas, _cameraTransform);
}

Task<Tile::ResultType> DogTile::ReactTile(Character& character, CameraMain& cameraMain) {
  // character and cameraMain are held as references across the awaits, so both must outlive the
  // fight.
  const FightOutcome fight = co_await FightUtility::Fight(*_tapToTime, _moveTime, _health,
                                                          character, cameraMain, _healthText);
  const ResultType result = fight.won ? ResultType::Null : ResultType::Lose;
  Log::Info("tap to time result {0} . damage {1} . heals {2} . result {3}", fight.strength,
            fight.damage, _health, result);
  _canvas->SetActive(false);
  // Nothing suspends between here and the wait, so animations and effect start together. A win
  // switches on only _hitedFx, a loss only _hitFx.
  if (fight.won) {
    _animator->SetTrigger("Fall");
    character.SetAnimation(Character::Animations::Kick);
    _hitedFx->gameObject().SetActive(true);
  } else {
    _hitFx->gameObject().SetActive(true);
    _animator->SetTrigger("Bite");
    character.SetAnimation(Character::Animations::Fall);
  }
  co_await WaitSeconds(1.0f);
  co_return result;
}

std::string DogTile::Validate(const DogTile& tile) {
  // A _moveTime of 0.05 comes back as a message naming the field; 0.1 and 60 pass, as both ends
  // are allowed.
  return FightUtility::CheckSwingTime("DogTile._moveTime", tile._moveTime);
}

void DogTile::CheckRules(TileRules& rules) const {
  rules.NeedFight(*this, _tapToTime.Get() != nullptr, _health);
  rules.NeedLabel(*this, _healthText.Get() != nullptr, "_healthText");
}

bool DogTile::Model(Landing& landing) const {
  FightUtility::ModelFight(landing, _moveTime, _health, std::nullopt);
  return true;
}

void DogTile::Tune(TileTuning& tuning) {
  // Of the two numbers passed to the fight, only _health is set here.
  tuning.Set("_health", _health, FightUtility::TunedHealth(tuning));
  tuning.UseMeter("_tapToTime");
}

}  // namespace dt
