#include "offers/TrainWinTile.h"

#include "board/CameraMain.h"
#include "board/Character.h"

namespace dt {

Task<Tile::ResultType> TrainWinTile::ReactTile(Character& character, CameraMain& cameraMain) {
  cameraMain.SetPosition(character.CameraPosition());
  const ResultType result = co_await _trainWinView->ShowTrainView(character, _ticketCost);
  cameraMain.SetPosition(character.FarCameraPosition());
  co_return result;
}

}  // namespace dt
