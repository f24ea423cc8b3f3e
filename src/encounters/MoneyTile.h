#pragma once
// A tile that pays money: the amount is drawn once when the level loads and shown at the tile;
// stopping on it adds the amount and flies the coin icon to the HUD's money counter.

#include "board/Tile.h"
#include "board/TileContext.h"
#include "dice/InGameView.h"
#include "platform/Animator.h"
#include "platform/GameObject.h"
#include "platform/ParticleSystem.h"
#include "platform/Ref.h"
#include "platform/Text.h"

namespace dt {

class MoneyTile : public Tile {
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

  static void Describe(TypeBuilder<MoneyTile>& type);

  int _minValue = 1;
  int _maxValue = 10;  // never drawn itself
  Ref<Animator> _money;
  Ref<GameObject> _moneyIcon;
  Ref<ParticleSystem> _smoke;
  Ref<WorldText> _moneyCount;
  int _value = 0;
  Ref<InGameView> _inGameView;
};

}  // namespace dt
