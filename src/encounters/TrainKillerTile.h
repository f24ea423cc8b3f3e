#pragma once
// A hazard tile: a train runs the character over and the level is lost. The train is optional;
// without one the character still falls. The camera watches from the tile's own camera point
// (one that shows the train coming) or, without one, from the character's close view.

#include "board/Tile.h"
#include "encounters/TrainView.h"
#include "platform/ParticleSystem.h"
#include "platform/Ref.h"
#include "platform/Transform.h"

namespace dt {

class TrainKillerTile : public Tile {
 public:
  [[nodiscard]] Task<ResultType> ReactTile(Character& character, CameraMain& cameraMain) override;
  [[nodiscard]] TileStakes Stakes() const override;

  static void Describe(TypeBuilder<TrainKillerTile>& type);

  Ref<TrainView> _trainView;
  Ref<ParticleSystem> _hittedFx;
  Ref<Transform> _cameraPoint;
};

}  // namespace dt
