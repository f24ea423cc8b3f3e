#pragma once
// The boutique tile: opens the boutique dialog, then keeps the camera close for a second so
// a new look can be seen.

#include "board/Tile.h"
#include "board/TileContext.h"
#include "offers/BoutiqueView.h"
#include "platform/Ref.h"

namespace dt {

class BoutiqueTile : public Tile {
 public:
  void Initialize(BoutiqueView& butiqueView) { _boutiqueView = &butiqueView; }
  void Initialize(const TileContext& board) override {
    if (board.boutiqueView) Initialize(*board.boutiqueView);
  }
  [[nodiscard]] Task<ResultType> ReactTile(Character& character, CameraMain& cameraMain) override;
  void CheckRules(TileRules& rules) const override;
  [[nodiscard]] bool Model(Landing& landing) const override;

  Ref<BoutiqueView> _boutiqueView;
};

}  // namespace dt
