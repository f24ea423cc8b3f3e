#include "encounters/TreeKillerTile.h"

#include "board/CameraMain.h"
#include "board/Character.h"
#include "board/Landing.h"
#include "platform/TypeRegistry.h"

namespace dt {

void TreeKillerTile::Describe(TypeBuilder<TreeKillerTile>& type) {
  type.Field("_branchRigitbody", &TreeKillerTile::_branchRigitbody)
      .Field("_hittedFx", &TreeKillerTile::_hittedFx)
      .Field("_cameraPoint", &TreeKillerTile::_cameraPoint);
}

Task<Tile::ResultType> TreeKillerTile::ReactTile(Character& character, CameraMain& cameraMain) {
  if (const Transform* point = _cameraPoint.Get())
    cameraMain.SetPosition(*point, character.transform());
  else
    cameraMain.SetPosition(character.CameraPosition());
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
