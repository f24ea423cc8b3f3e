#pragma once
// The gym tile: sells power for money through the gym dialog.

#include "board/Tile.h"
#include "board/TileContext.h"
#include "offers/GymView.h"
#include "platform/Ref.h"

namespace dt {

class GymTile : public Tile {
 public:
  void Initialize(GymView& gymView) { _gymView = &gymView; }
  void Initialize(const TileContext& board) override {
    if (board.gymView) Initialize(*board.gymView);
  }
  [[nodiscard]] Task<ResultType> ReactTile(Character& character, CameraMain& cameraMain) override;
  void CheckRules(TileRules& rules) const override;
  [[nodiscard]] bool Model(Landing& landing) const override;
  void Tune(TileTuning& tuning) override;

  static void Describe(TypeBuilder<GymTile>& type);

  int _prize = 1;        // power gained
  int _upgradeCost = 1;  // money paid
  Ref<GymView> _gymView;
};

}  // namespace dt
