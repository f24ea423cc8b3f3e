#pragma once
// The player figure: its money and total power with change notifications, its animations and
// effects, and the one-tile step of a walk.

#include <string_view>

#include "platform/Animator.h"
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/ParticleSystem.h"
#include "platform/Ref.h"
#include "platform/Routine.h"
#include "platform/Transform.h"

namespace dt {

class CameraMain;
class CharacterView;
class TileBase;

class Character : public Component {
 public:
  enum class Animations : int { Idle = 0, Walk = 1, Win = 2, Kick = 3, Fall = 4 };

  CharacterView& GetCharacterView() const { return *_characterView; }
  Transform& CameraPosition() const { return *_cameraPosition; }
  Transform& FarCameraPosition() const { return *_farCameraPosition; }

  int TotalPower() const { return _totalPower; }
  // Every assignment notifies; from the second one on the power-up effect plays.
  void SetTotalPower(int value);
  int Money() const { return _money; }
  // Every assignment notifies, also when the value stays the same.
  void SetMoney(int value);

  void SetAnimation(Animations animation);
  // Walks the figure onto nextTile over _tileTimeMove seconds of real time, the camera gliding
  // after the overview point.
  [[nodiscard]] Routine<> MoveAtTileRoutine(TileBase& nextTile, CameraMain& cameraMain);
  // Where the figure stands on a tile: a little short of its centre, so the tile's icon in
  // front of it stays in sight.
  [[nodiscard]] static glm::vec3 StandPoint(const TileBase& tile);

  static void Describe(TypeBuilder<Character>& type);

  Ref<Transform> _cameraPosition;
  Ref<Transform> _farCameraPosition;
  Ref<CharacterView> _characterView;
  float _tileTimeMove = 0.4f;
  Ref<Animator> _animator;
  Ref<ParticleSystem> _hitParticleSystem;
  Ref<ParticleSystem> _fallParticleSystem;
  Ref<ParticleSystem> _powerUpParticleSystem;
  bool _isShowedPowerUp = false;
  Event<int> TotalPowerChanged;
  int _totalPower = 0;
  Event<int> MoneyChanged;
  int _money = 0;

 private:
  bool moneyAssigned_ = false;
};

std::string_view EnumName(Character::Animations animation);

}  // namespace dt
