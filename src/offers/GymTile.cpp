#include "offers/GymTile.h"

#include "board/CameraMain.h"
#include "board/Character.h"

namespace dt {

Task<Tile::ResultType> GymTile::ReactTile(Character& character, CameraMain& cameraMain) {
  cameraMain.SetPosition(character.CameraPosition());
  co_await _gymView->ShowGym(character, _prize, _upgradeCost);
  cameraMain.SetPosition(character.FarCameraPosition());
  co_return ResultType::Null;
}

}  // namespace dt
