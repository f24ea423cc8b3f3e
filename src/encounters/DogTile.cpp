/*
 * Plays the dog encounter on top of the shared one-tap fight. The health goes to the label once at
 * load, the label's canvas is turned to the camera every frame, and the reaction picks its ending
 * from the fight's outcome.
 */
#include "encounters/DogTile.h"

#include "board/CameraMain.h"
#include "board/Character.h"
#include "encounters/FightUtility.h"
#include "platform/Log.h"

namespace dt {

void DogTile::Awake() {
  // The load of a scene must not fail over a missing label; the fight still works.
  if (Text* text = _healthText.Get()) {
    text->SetText(Format("{0}", _health));
  } else {
    Log::Warning(
        Format("DogTile on '{0}' has no _healthText to show its health", gameObject().Name()));
  }
}

void DogTile::Update() {
  // Tested, not assumed: a missing label or camera would otherwise fault every frame.
  GameObject* canvas = _canvas.Get();
  Transform* camera = _cameraTransform.Get();
  if (canvas && camera) FightUtility::FaceCamera(*canvas, *camera);
}

Task<Tile::ResultType> DogTile::ReactTile(Character& character, CameraMain& cameraMain) {
  const FightOutcome fight =
      co_await FightUtility::Fight(*_tapToTime, _moveTime, _health, character, cameraMain);
  // Null lets the level loop ask for the next move; Lose makes it show the lose view and reload
  // the scene.
  const ResultType result = fight.won ? ResultType::Null : ResultType::Lose;
  Log::Info("tap to time result {0} . damage {1} . heals {2} . result {3}", fight.strength,
            fight.damage, _health, result);
  _canvas->SetActive(false);
  if (fight.won) {
    _animator->SetTrigger("Fall");
    character.SetAnimation(Character::Animations::Kick);
    _hitedFx->gameObject().SetActive(true);
  } else {
    _hitFx->gameObject().SetActive(true);
    _animator->SetTrigger("Bite");
    character.SetAnimation(Character::Animations::Fall);
  }
  // Holds the result back so the fall or bite is seen before the caller acts on it.
  co_await WaitSeconds(1.0f);
  co_return result;
}

// Returns an empty string for a valid tile. Written as "more than 0", the test also rejects NaN.
std::string DogTile::Validate(const DogTile& tile) {
  if (tile._moveTime > 0.f) return "";
  return Format(
      "field 'DogTile._moveTime': the meter's swing time must be more than 0 seconds (it is {0})",
      tile._moveTime);
}

}  // namespace dt
