#pragma once
// The ticket tile: offers a train ticket that takes the character to the end of the track,
// which wins the level.

#include "board/Tile.h"
#include "board/TileContext.h"
#include "offers/TrainWinView.h"
#include "platform/Ref.h"

namespace dt {

class TrainWinTile : public Tile {
 public:
  void Initialize(TrainWinView& trainWinView) { _trainWinView = &trainWinView; }
  void Initialize(const TileContext& board) override {
    if (board.trainWinView) Initialize(*board.trainWinView);
  }
  // TrainWin after a purchase, Null after closing.
  [[nodiscard]] Task<ResultType> ReactTile(Character& character, CameraMain& cameraMain) override;
  void CheckRules(TileRules& rules) const override;
  [[nodiscard]] bool Model(Landing& landing) const override;
  void Tune(TileTuning& tuning) override;

  static void Describe(TypeBuilder<TrainWinTile>& type);

  int _ticketCost = 1;
  Ref<TrainWinView> _trainWinView;
};

}  // namespace dt
