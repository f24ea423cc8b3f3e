#include "encounters/PolicemenTile.h"

#include "board/CameraMain.h"
#include "board/Character.h"
#include "encounters/FightUtility.h"
#include "platform/Log.h"

namespace dt {

void PolicemenTile::Awake() {
  // The load of a scene must not fail over a missing label; the fight still works.
  if (Text* text = _healthText.Get()) {
    text->SetText(Format("{0}", _health));
  } else {
    Log::Warning(Format("PolicemenTile on '{0}' has no _healthText to show its health",
                        gameObject().Name()));
  }
}

void PolicemenTile::Update() {
  // Tested, not assumed: a missing label or camera would otherwise fault every frame.
  GameObject* canvas = _canvas.Get();
  Transform* camera = _cameraTransform.Get();
  if (canvas && camera) FightUtility::FaceCamera(*canvas, *camera);
}

Task<Tile::ResultType> PolicemenTile::ReactTile(Character& character, CameraMain& cameraMain) {
  const FightOutcome fight =
      co_await FightUtility::Fight(*_tapToTime, _moveTime, _health, character, cameraMain);
  _canvas->SetActive(false);
  if (fight.won) {
    Log::Info("tap to time result {0} . damage {1} . heals {2} . result {3}", fight.strength,
              fight.damage, _health, ResultType::Null);
    _police->SetTrigger("FallDown");
    character.SetAnimation(Character::Animations::Kick);
    _hitedFx->gameObject().SetActive(true);
    co_await WaitSeconds(1.0f);
    co_return ResultType::Null;
  }
  // Equal money is enough: the penalty is a floor, not a bar.
  if (character.Money() >= _moneyPenalti) {
    character.SetMoney(character.Money() - _moneyPenalti);
    _particlePay->gameObject().SetActive(true);
    Log::Info("tap to time result {0} . damage {1} . heals {2} . result {3} . player money {4}",
              fight.strength, fight.damage, _health, ResultType::Null, character.Money());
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
  if (tile._moveTime > 0.f) return "";
  return Format(
      "field 'PolicemenTile._moveTime': the meter's swing time must be more than 0 seconds (it is "
      "{0})",
      tile._moveTime);
}

}  // namespace dt
