/*
 * Plays a fixed loss in which physics moves the branch: ReactTile frees the rigid body after a
 * short warning, and a side routine watches its speed to place the dust. ReactTile does not wait
 * for that routine, so the loss comes at the same time whether or not the branch lands.
 */
#include "encounters/TreeKillerTile.h"

#include "board/CameraMain.h"
#include "board/Character.h"
#include "board/Landing.h"
#include "platform/GameObject.h"
#include "platform/Sound.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/TypeRegistry.h"

namespace dt {

void TreeKillerTile::Describe(TypeBuilder<TreeKillerTile>& type) {
  type.Field("_branchRigitbody", &TreeKillerTile::_branchRigitbody)
      .Field("_hittedFx", &TreeKillerTile::_hittedFx)
      .Field("_warning", &TreeKillerTile::_warning)
      .Field("_landingDust", &TreeKillerTile::_landingDust);
}

Task<Tile::ResultType> TreeKillerTile::ReactTile(Character& character, CameraMain& cameraMain) {
  cameraMain.SetPosition(character.CameraPosition());
  // The warning shows while the camera glides in, before anything happens.
  if (GameObject* warning = _warning.Get()) warning->SetActive(true);
  Sound::Play("creak");
  co_await WaitSeconds(0.3f);
  _branchRigitbody->SetKinematic(false);
  if (_landingDust.Get()) StartRoutine(RaiseDustWhenLandedRoutine());
  character.SetAnimation(Character::Animations::Fall);
  _hittedFx->gameObject().SetActive(true);
  co_await WaitSeconds(1.0f);
  cameraMain.SetPosition(character.FarCameraPosition());
  co_return ResultType::Lose;
}

Routine<> TreeKillerTile::RaiseDustWhenLandedRoutine() {
  // Falling fast, then stopped or thrown back up: it has struck the ground. A branch that never
  // lands (no ground under it) raises nothing.
  constexpr float kFalling = -1.5f, kStruck = -0.3f, kGiveUpSeconds = 3.0f;
  bool falling = false;
  for (float waited = 0; waited < kGiveUpSeconds; waited += Time::DeltaTime()) {
    co_await NextFrame();
    RigidBody* branch = _branchRigitbody.Get();
    ParticleSystem* dust = _landingDust.Get();
    // Both references are fetched again after each frame's wait, and the routine ends quietly if
    // either is empty.
    if (!branch || !dust) co_return;
    const float fall = branch->Velocity().y;
    if (fall < kFalling) falling = true;
    // The flag keeps a branch that has yet to gather speed, at 0 and so above -0.3, from counting
    // as landed. A reading of -4 sets it, and a next one of -0.2 then counts as the strike.
    if (falling && fall > kStruck) {
      Transform& at = dust->transform();
      const glm::vec3 where = branch->transform().Position();
      // Takes only x and z from the branch; the dust keeps its own height.
      at.SetPosition({where.x, at.Position().y, where.z});
      dust->gameObject().SetActive(true);
      co_return;
    }
  }
}

bool TreeKillerTile::Model(Landing& landing) const {
  landing.Takes(1.3);
  landing.Lose(1.0);
  return true;
}

}  // namespace dt
