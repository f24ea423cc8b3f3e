#pragma once
// A tile with a bandit: one tap on the timing meter decides the fight; a won fight fells the
// bandit and the level goes on, a lost one loses the level.

#include <string>

#include "board/Tile.h"
#include "board/TileContext.h"
#include "encounters/TapToTime.h"
#include "platform/Animator.h"
#include "platform/GameObject.h"
#include "platform/ParticleSystem.h"
#include "platform/Ref.h"
#include "platform/Text.h"
#include "platform/Transform.h"

namespace dt {

class BanditTile : public Tile {
 public:
  void Awake() override;
  void Update() override;

  void Initialize(Transform& cameraTransform) { _cameraTransform = &cameraTransform; }
  void Initialize(const TileContext& board) override {
    if (board.cameraTransform) Initialize(*board.cameraTransform);
  }
  [[nodiscard]] Task<ResultType> ReactTile(Character& character, CameraMain& cameraMain) override;
  void CheckRules(TileRules& rules) const override;
  [[nodiscard]] bool Model(Landing& landing) const override;
  void Tune(TileTuning& tuning) override;
  [[nodiscard]] std::string_view LossLine() const override { return "The bandit was too strong!"; }
  Transform* StandingFigure() override {
    return _banditAnimator ? &_banditAnimator->transform() : nullptr;
  }

  // The meter's swing time must be one a fight can use (FightUtility::CheckSwingTime).
  [[nodiscard]] static std::string Validate(const BanditTile& tile);

  static void Describe(TypeBuilder<BanditTile>& type);

  int _health = 2;
  float _moveTime = 1.0f;
  Ref<TapToTime> _tapToTime;
  Ref<Text> _healthText;
  Ref<Animator> _banditAnimator;
  Ref<ParticleSystem> _hitFx;
  Ref<ParticleSystem> _hitedFx;
  Ref<GameObject> _canvas;
  Ref<Transform> _cameraTransform;
};

}  // namespace dt
