#pragma once
// The boutique tile: opens the boutique dialog, then keeps the camera close for a second so
// a new look can be seen.

#include "board/Tile.h"
#include "offers/BoutiqueView.h"
#include "platform/Ref.h"

namespace dt {

class BoutiqueTile : public Tile {
 public:
  void Initialize(BoutiqueView& butiqueView) { _boutiqueView = &butiqueView; }
  [[nodiscard]] Task<ResultType> ReactTile(Character& character, CameraMain& cameraMain) override;

  Ref<BoutiqueView> _boutiqueView;
};

}  // namespace dt
