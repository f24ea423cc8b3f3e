#include "offers/BoutiqueTile.h"

#include "board/CameraMain.h"
#include "board/Character.h"
#include "board/CharacterView.h"
#include "board/Landing.h"
#include "board/TileRules.h"
#include "offers/LookShopView.h"

namespace dt {

Task<Tile::ResultType> BoutiqueTile::ReactTile(Character& character, CameraMain& cameraMain) {
  cameraMain.SetPosition(character.CameraPosition());
  co_await _boutiqueView->ShowButique(character, &transform());
  // Bought or not, the camera stays close a moment longer.
  co_await WaitSeconds(1.0f);
  cameraMain.SetPosition(character.FarCameraPosition());
  co_return ResultType::Null;
}

void BoutiqueTile::CheckRules(TileRules& rules) const {
  rules.NeedDialog(*this, rules.board.boutiqueView, "_boutiqueView");
}

bool BoutiqueTile::Model(Landing& landing) const {
  landing.Takes(1.3);  // a tap, then the shop's second before the camera moves back
  const CharacterView* looks = landing.Looks();
  LookShopView::ModelPurchase(landing, looks ? &looks->_bodyViews : nullptr);
  return true;
}

}  // namespace dt
