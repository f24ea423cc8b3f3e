#pragma once
// A hazard tile: a branch falls on the character and the level is lost.

#include "board/Tile.h"
#include "platform/ParticleSystem.h"
#include "platform/Ref.h"
#include "platform/RigidBody.h"

namespace dt {

class TreeKillerTile : public Tile {
 public:
  [[nodiscard]] Task<ResultType> ReactTile(Character& character, CameraMain& cameraMain) override;
  [[nodiscard]] TileStakes Stakes() const override;

  static void Describe(TypeBuilder<TreeKillerTile>& type) {
    type.Field("_branchRigitbody", &TreeKillerTile::_branchRigitbody)
        .Field("_hittedFx", &TreeKillerTile::_hittedFx);
  }

  // Kinematic (held in place) until the reaction hands it to the physics.
  Ref<RigidBody> _branchRigitbody;
  Ref<ParticleSystem> _hittedFx;
};

}  // namespace dt
