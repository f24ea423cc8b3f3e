#pragma once
// A hazard tile: a train runs the character over and the level is lost. The train is optional;
// without one the character still falls.

#include "board/Tile.h"
#include "encounters/TrainView.h"
#include "platform/ParticleSystem.h"
#include "platform/Ref.h"

namespace dt {

class TrainKillerTile : public Tile {
 public:
  [[nodiscard]] Task<ResultType> ReactTile(Character& character, CameraMain& cameraMain) override;
  [[nodiscard]] TileStakes Stakes() const override;

  static void Describe(TypeBuilder<TrainKillerTile>& type) {
    type.Field("_trainView", &TrainKillerTile::_trainView)
        .Field("_hittedFx", &TrainKillerTile::_hittedFx);
  }

  Ref<TrainView> _trainView;
  Ref<ParticleSystem> _hittedFx;
};

}  // namespace dt
