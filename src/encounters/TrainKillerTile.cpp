#include "encounters/TrainKillerTile.h"

#include "board/CameraMain.h"
#include "board/Character.h"
#include "platform/TypeRegistry.h"

namespace dt {

void TrainKillerTile::Describe(TypeBuilder<TrainKillerTile>& type) {
  type.Field("_trainView", &TrainKillerTile::_trainView)
      .Field("_hittedFx", &TrainKillerTile::_hittedFx)
      .Field("_cameraPoint", &TrainKillerTile::_cameraPoint);
}

Task<Tile::ResultType> TrainKillerTile::ReactTile(Character& character, CameraMain& cameraMain) {
  if (const Transform* point = _cameraPoint.Get())
    cameraMain.SetPosition(*point, character.transform());
  else
    cameraMain.SetPosition(character.CameraPosition());
  co_await WaitSeconds(0.3f);
  if (TrainView* train = _trainView.Get()) train->StartMoving();
  character.SetAnimation(Character::Animations::Fall);
  _hittedFx->gameObject().SetActive(true);
  co_await WaitSeconds(1.0f);
  cameraMain.SetPosition(character.FarCameraPosition());
  co_return ResultType::Lose;
}

TileStakes TrainKillerTile::Stakes() const {
  return {TileStakes::Kind::Hazard};
}

}  // namespace dt
