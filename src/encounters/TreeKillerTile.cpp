#include "encounters/TreeKillerTile.h"

#include "board/CameraMain.h"
#include "board/Character.h"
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

TileStakes TreeKillerTile::Stakes() const {
  return {TileStakes::Kind::Hazard};
}

}  // namespace dt
