#include "encounters/WinTile.h"

#include "board/Character.h"
#include "platform/TypeRegistry.h"

namespace dt {

void WinTile::Describe(TypeBuilder<WinTile>& type) {
  type.Field("_particleSystem", &WinTile::_particleSystem);
}

Task<Tile::ResultType> WinTile::ReactTile(Character& character, CameraMain&) {
  character.SetAnimation(Character::Animations::Win);
  _particleSystem->gameObject().SetActive(true);
  co_await WaitSeconds(1.0f);
  co_return ResultType::Win;
}

TileStakes WinTile::Stakes() const {
  return {TileStakes::Kind::Goal};
}

}  // namespace dt
