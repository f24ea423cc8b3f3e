/*
 * Plays the win animation and effect for a second, then returns Win, on which the level loop
 * stores the progress.
 */
#include "encounters/WinTile.h"

#include "board/Character.h"

namespace dt {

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
