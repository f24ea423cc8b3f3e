#pragma once
// The prize-wheel tile: offers one free spin through the wheel dialog; after the visit its gift
// is gone and its effect plays, spun or not.

#include "board/Tile.h"
#include "board/TileContext.h"
#include "offers/SpinnerView.h"
#include "platform/GameObject.h"
#include "platform/ParticleSystem.h"
#include "platform/Ref.h"

namespace dt {

class SpinnerTile : public Tile {
 public:
  void Initialize(SpinnerView& spinnerView) { _spinnerView = &spinnerView; }
  void Initialize(const TileContext& board) override {
    if (board.spinnerView) Initialize(*board.spinnerView);
  }
  [[nodiscard]] Task<ResultType> ReactTile(Character& character, CameraMain& cameraMain) override;
  void CheckRules(TileRules& rules) const override;
  [[nodiscard]] bool Model(Landing& landing) const override;
  void Tune(TileTuning& tuning) override;

  static void Describe(TypeBuilder<SpinnerTile>& type);

  // Each amount labels and pays its own segments; nothing orders "min" below "max".
  int _maxPower = 4;
  int _minPower = 5;
  int _maxMoney = 2;
  int _minMoney = 1;
  Ref<GameObject> _gift;
  Ref<ParticleSystem> _particleSystem;
  Ref<SpinnerView> _spinnerView;
};

}  // namespace dt
