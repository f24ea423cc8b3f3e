#include "offers/BankTile.h"

#include "board/CameraMain.h"
#include "board/Character.h"
#include "platform/Random.h"

namespace dt {

Task<Tile::ResultType> BankTile::ReactTile(Character& character, CameraMain& cameraMain) {
  cameraMain.SetPosition(character.CameraPosition());
  const int prize = Random::Range(_prizeMin, _prizeMax);
  co_await _bankView->ShowBank(character, prize);
  cameraMain.SetPosition(character.FarCameraPosition());
  co_return ResultType::Null;
}

}  // namespace dt
