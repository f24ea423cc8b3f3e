#include "encounters/TreeKillerTile.h"

#include "board/CameraMain.h"
#include "board/Character.h"
#include "board/Landing.h"
#include "platform/GameObject.h"
#include "platform/Sound.h"
#include "platform/TypeRegistry.h"

namespace dt {

void TreeKillerTile::Describe(TypeBuilder<TreeKillerTile>& type) {
  type.Field("_branchRigitbody", &TreeKillerTile::_branchRigitbody)
      .Field("_hittedFx", &TreeKillerTile::_hittedFx)
      .Field("_warning", &TreeKillerTile::_warning);
}

Task<Tile::ResultType> TreeKillerTile::ReactTile(Character& character, CameraMain& cameraMain) {
  cameraMain.SetPosition(character.CameraPosition());
  // The warning shows while the camera glides in, before anything happens.
  if (GameObject* warning = _warning.Get()) warning->SetActive(true);
  Sound::Play("creak");
  co_await WaitSeconds(0.3f);
  _branchRigitbody->SetKinematic(false);
  character.SetAnimation(Character::Animations::Fall);
  _hittedFx->gameObject().SetActive(true);
  co_await WaitSeconds(1.0f);
  cameraMain.SetPosition(character.FarCameraPosition());
  co_return ResultType::Lose;
}

bool TreeKillerTile::Model(Landing& landing) const {
  landing.Takes(1.3);
  landing.Lose(1.0);
  return true;
}

}  // namespace dt
