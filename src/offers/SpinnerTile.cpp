#include "offers/SpinnerTile.h"

#include "board/CameraMain.h"
#include "board/Character.h"

namespace dt {

Task<Tile::ResultType> SpinnerTile::ReactTile(Character& character, CameraMain& cameraMain) {
  cameraMain.SetPosition(character.CameraPosition());
  co_await _spinnerView->ShowSpinnerView(character, _maxPower, _minPower, _maxMoney, _minMoney);
  cameraMain.SetPosition(character.FarCameraPosition());
  _gift->SetActive(false);
  _particleSystem->gameObject().SetActive(true);
  co_return ResultType::Null;
}

}  // namespace dt
