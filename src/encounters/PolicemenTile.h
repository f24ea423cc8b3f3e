#pragma once
// A tile with policemen: one tap on the timing meter decides the fight; a lost fight is settled
// by paying the money penalty when the character can, and otherwise loses the level.

#include <string>

#include "board/Tile.h"
#include "board/TileContext.h"
#include "dice/InGameView.h"
#include "encounters/TapToTime.h"
#include "platform/Animator.h"
#include "platform/GameObject.h"
#include "platform/ParticleSystem.h"
#include "platform/Ref.h"
#include "platform/Text.h"
#include "platform/Transform.h"

namespace dt {

class PolicemenTile : public Tile {
 public:
  void Awake() override;
  void Update() override;

  void Initialize(Transform& cameraTransform) { _cameraTransform = &cameraTransform; }
  void Initialize(const TileContext& board) override {
    if (board.cameraTransform) Initialize(*board.cameraTransform);
    _inGameView = board.inGameView;
  }
  [[nodiscard]] Task<ResultType> ReactTile(Character& character, CameraMain& cameraMain) override;
  void CheckRules(TileRules& rules) const override;
  [[nodiscard]] bool Model(Landing& landing) const override;
  void Tune(TileTuning& tuning) override;
  [[nodiscard]] std::string_view LossLine() const override { return "The police got you!"; }
  Transform* StandingFigure() override { return _police ? &_police->transform() : nullptr; }

  // The meter's swing time must be one a fight can use (FightUtility::CheckSwingTime).
  [[nodiscard]] static std::string Validate(const PolicemenTile& tile);

  static void Describe(TypeBuilder<PolicemenTile>& type);

  Ref<TapToTime> _tapToTime;
  int _health = 0;
  int _moneyPenalti = 0;
  float _moveTime = 1.0f;
  Ref<Text> _healthText;
  Ref<Animator> _police;
  Ref<ParticleSystem> _hitFx;
  Ref<ParticleSystem> _hitedFx;
  Ref<ParticleSystem> _particlePay;
  Ref<GameObject> _canvas;
  Ref<Transform> _cameraTransform;
  // The HUD that a paid fine's coins leave from; from the board, none when it has no HUD.
  Ref<InGameView> _inGameView;
};

}  // namespace dt
