#pragma once
// A hazard tile: a train runs the character over and the level is lost. The train is optional;
// without one the character still falls. The camera watches from the character's close view; the
// level data lays the railway and places the train so that it runs through that view and
// reaches the figure as the figure is struck (see the fall's impact time in ProceduralMotion).

#include "board/Tile.h"
#include "encounters/TrainView.h"
#include "platform/GameObject.h"
#include "platform/ParticleSystem.h"
#include "platform/Ref.h"

namespace dt {

class TrainKillerTile : public Tile {
 public:
  [[nodiscard]] Task<ResultType> ReactTile(Character& character, CameraMain& cameraMain) override;
  [[nodiscard]] bool Model(Landing& landing) const override;
  [[nodiscard]] std::string_view LossLine() const override { return "Hit by the train!"; }

  static void Describe(TypeBuilder<TrainKillerTile>& type);

  Ref<TrainView> _trainView;
  Ref<ParticleSystem> _hittedFx;
  // Optional: shown as the reaction starts (the crossing's flashing lights); visual only.
  Ref<GameObject> _warning;
};

}  // namespace dt
