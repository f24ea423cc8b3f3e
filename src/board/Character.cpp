// The player figure's numbers, animations, effects and tile-to-tile step.
#include "board/Character.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "board/CameraMain.h"
#include "board/CharacterView.h"
#include "board/TileBase.h"
#include "common/RoutineUtility.h"
#include "platform/GameObject.h"
#include "platform/MathUtil.h"
#include "platform/Sound.h"
#include "platform/TypeRegistry.h"

namespace dt {

void Character::SetTotalPower(int value) {
  // The first assignment is the load from the store at level start: no effect for it.
  if (_isShowedPowerUp) {
    _powerUpParticleSystem->gameObject().SetActive(true);
    _powerUpParticleSystem->Play();
    if (value > _totalPower) Sound::Play("power");
  }
  _isShowedPowerUp = true;
  _totalPower = value;
  TotalPowerChanged.Raise(value);
}

void Character::SetMoney(int value) {
  // The first assignment is the load from the store: no coin sound for it.
  if (moneyAssigned_ && value > _money) Sound::Play("coin");
  moneyAssigned_ = true;
  _money = value;
  MoneyChanged.Raise(value);
}

void Character::SetAnimation(Animations animation) {
  _animator->SetTrigger(EnumName(animation));
  switch (animation) {
    case Animations::Kick:
      Sound::Play("hit");
      _hitParticleSystem->gameObject().SetActive(true);
      _hitParticleSystem->Play();
      break;
    case Animations::Fall:
      // Showing the effect is enough; it plays when it becomes active.
      _fallParticleSystem->gameObject().SetActive(true);
      break;
    case Animations::Idle:
    case Animations::Walk:
    case Animations::Win:
      break;
  }
}

Routine<> Character::MoveAtTileRoutine(TileBase& nextTile, CameraMain& cameraMain) {
  const glm::vec3 startPosition = transform().Position();
  const glm::quat startRotation = transform().Rotation();
  // Held as references so that a tile or camera destroyed mid-step faults the step instead of
  // touching freed memory.
  Ref<TileBase> tile(&nextTile);
  Ref<CameraMain> camera(&cameraMain);
  auto moveStep = [this, startPosition, startRotation, tile, camera](float t) {
    // The camera may still be close from the last reaction; every step re-aims it at the
    // overview.
    camera->SetPosition(FarCameraPosition());
    const glm::vec3 target = StandPoint(*tile);
    transform().SetPosition(math::Lerp(startPosition, target, t));
    transform().SetRotation(math::Nlerp(startRotation, tile->transform().Rotation(), t));
  };
  co_await RunRoutine(RoutineUtility::LerpRoutine(moveStep, _tileTimeMove));
}

glm::vec3 Character::StandPoint(const TileBase& tile) {
  return tile.transform().Position() - glm::vec3(0.0f, 0.0f, 0.3f);
}

void Character::Describe(TypeBuilder<Character>& type) {
  type.Field("_cameraPosition", &Character::_cameraPosition)
      .Field("_farCameraPosition", &Character::_farCameraPosition)
      .Field("_characterView", &Character::_characterView)
      .Field("_tileTimeMove", &Character::_tileTimeMove, kDurationBounds)
      .Field("_animator", &Character::_animator)
      .Field("_hitParticleSystem", &Character::_hitParticleSystem)
      .Field("_fallParticleSystem", &Character::_fallParticleSystem)
      .Field("_powerUpParticleSystem", &Character::_powerUpParticleSystem);
}

std::string_view EnumName(Character::Animations animation) {
  switch (animation) {
    case Character::Animations::Idle:
      return "Idle";
    case Character::Animations::Walk:
      return "Walk";
    case Character::Animations::Win:
      return "Win";
    case Character::Animations::Kick:
      return "Kick";
    case Character::Animations::Fall:
      return "Fall";
  }
  return "Unknown";
}

}  // namespace dt
