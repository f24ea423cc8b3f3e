#pragma once
// A tile that adds power: the amount is drawn once when the level loads and shown at the tile;
// stopping on it adds the amount and flies the dumb-bell icon to the HUD's power counter.

#include "board/Tile.h"
#include "board/TileContext.h"
#include "dice/InGameView.h"
#include "platform/Animator.h"
#include "platform/GameObject.h"
#include "platform/ParticleSystem.h"
#include "platform/Ref.h"
#include "platform/Text.h"

namespace dt {

class PowerUpTile : public Tile {
 public:
  void Awake() override;

  void Initialize(InGameView& inGameView) { _inGameView = &inGameView; }
  void Initialize(const TileContext& board) override {
    if (board.inGameView) Initialize(*board.inGameView);
  }
  [[nodiscard]] Task<ResultType> ReactTile(Character& character, CameraMain& cameraMain) override;
  void CheckRules(TileRules& rules) const override;
  [[nodiscard]] bool Model(Landing& landing) const override;
  void Tune(TileTuning& tuning) override;

  static void Describe(TypeBuilder<PowerUpTile>& type);

  int _minValue = 1;
  int _maxValue = 10;  // never drawn itself
  Ref<Animator> _dumbBell;
  Ref<GameObject> _dumbBellIcon;
  Ref<ParticleSystem> _smoke;
  Ref<WorldText> _powerCount;
  Ref<InGameView> _inGameView;
  int _value = 0;
};

}  // namespace dt
