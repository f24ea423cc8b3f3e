#pragma once
// The bank tile: a free money prize, drawn at each visit and offered through the bank dialog.

#include "board/Tile.h"
#include "board/TileContext.h"
#include "offers/BankView.h"
#include "platform/Ref.h"

namespace dt {

class BankTile : public Tile {
 public:
  void Initialize(BankView& bankView) { _bankView = &bankView; }
  void Initialize(const TileContext& board) override {
    if (board.bankView) Initialize(*board.bankView);
  }
  [[nodiscard]] Task<ResultType> ReactTile(Character& character, CameraMain& cameraMain) override;
  void CheckRules(TileRules& rules) const override;
  [[nodiscard]] bool Model(Landing& landing) const override;
  void Tune(TileTuning& tuning) override;

  static void Describe(TypeBuilder<BankTile>& type);

  int _prizeMin = 1;
  int _prizeMax = 2;  // never drawn itself
  Ref<BankView> _bankView;
};

}  // namespace dt
