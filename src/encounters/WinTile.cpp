/*
 * Celebrates for a second and reports the win, leaving the character's power and money as they
 * are.
 */
#include "encounters/WinTile.h"

#include "board/Character.h"
#include "board/Landing.h"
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

bool WinTile::Model(Landing& landing) const {
  landing.Takes(1.0);
  // Power and money pass on unchanged, since the level reward is added by GameService after the
  // win.
  landing.Win(1.0, landing.Power(), landing.Money());
  return true;
}

}  // namespace dt
