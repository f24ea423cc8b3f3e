#include "board/Tile.h"

#include <typeinfo>

#include "board/CameraMain.h"
#include "board/Character.h"
#include "board/Landing.h"

namespace dt {

Task<Tile::ResultType> Tile::ReactTile(Character& character, CameraMain& cameraMain) {
  cameraMain.SetPosition(character.FarCameraPosition());
  co_return ResultType::Null;
}

void Tile::Initialize(const TileContext&) {}

bool Tile::Model(Landing& landing) const {
  // A kind that does not say what it does is not a plain tile.
  if (typeid(*this) != typeid(Tile)) return false;
  landing.Stay();
  return true;
}

}  // namespace dt
