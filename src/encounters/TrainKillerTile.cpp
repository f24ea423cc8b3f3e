/*
 * Plays a fixed scene that ends in a loss: close camera, warning and bell, then train, fall and
 * effect together, then the far camera and the result. The character's power and money play no
 * part.
 */
#include "encounters/TrainKillerTile.h"

#include "board/CameraMain.h"
#include "board/Character.h"
#include "board/Landing.h"
#include "platform/GameObject.h"
#include "platform/Sound.h"
#include "platform/TypeRegistry.h"

namespace dt {

void TrainKillerTile::Describe(TypeBuilder<TrainKillerTile>& type) {
  type.Field("_trainView", &TrainKillerTile::_trainView)
      .Field("_hittedFx", &TrainKillerTile::_hittedFx)
      .Field("_warning", &TrainKillerTile::_warning);
}

Task<Tile::ResultType> TrainKillerTile::ReactTile(Character& character, CameraMain& cameraMain) {
  cameraMain.SetPosition(character.CameraPosition());
  // The warning shows while the camera glides in, before anything happens.
  if (GameObject* warning = _warning.Get()) warning->SetActive(true);
  Sound::Play("bell");
  co_await WaitSeconds(0.3f);
  // Started before the last wait, so at a speed of 10 the train covers about 10 units before the
  // camera pulls back.
  if (TrainView* train = _trainView.Get()) train->StartMoving();
  character.SetAnimation(Character::Animations::Fall);
  _hittedFx->gameObject().SetActive(true);
  co_await WaitSeconds(1.0f);
  cameraMain.SetPosition(character.FarCameraPosition());
  co_return ResultType::Lose;
}

bool TrainKillerTile::Model(Landing& landing) const {
  // The sum of the two waits in ReactTile, 0.3 s and 1 s.
  landing.Takes(1.3);
  landing.Lose(1.0);
  return true;
}

}  // namespace dt
