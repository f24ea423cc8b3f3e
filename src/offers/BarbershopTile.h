#pragma once
// The barbershop tile: opens the barbershop dialog, then keeps the camera close for a second so
// a new look can be seen.

#include "board/Tile.h"
#include "board/TileContext.h"
#include "offers/BarbershopView.h"
#include "platform/Ref.h"

namespace dt {

class BarbershopTile : public Tile {
 public:
  void Initialize(BarbershopView& barbershopView) { _barbershopView = &barbershopView; }
  void Initialize(const TileContext& board) override {
    if (board.barbershopView) Initialize(*board.barbershopView);
  }
  [[nodiscard]] Task<ResultType> ReactTile(Character& character, CameraMain& cameraMain) override;
  void CheckRules(TileRules& rules) const override;
  [[nodiscard]] bool Model(Landing& landing) const override;

  Ref<BarbershopView> _barbershopView;
};

}  // namespace dt
