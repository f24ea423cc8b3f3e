#pragma once
// A hazard tile: a branch falls on the character and the level is lost. The camera watches from
// the tile's own camera point (one with the tree behind the figure) or, without one, from the
// character's close view.

#include "board/Tile.h"
#include "platform/ParticleSystem.h"
#include "platform/Ref.h"
#include "platform/RigidBody.h"
#include "platform/Transform.h"

namespace dt {

class TreeKillerTile : public Tile {
 public:
  [[nodiscard]] Task<ResultType> ReactTile(Character& character, CameraMain& cameraMain) override;
  [[nodiscard]] TileStakes Stakes() const override;

  static void Describe(TypeBuilder<TreeKillerTile>& type);

  // Kinematic (held in place) until the reaction hands it to the physics.
  Ref<RigidBody> _branchRigitbody;
  Ref<ParticleSystem> _hittedFx;
  Ref<Transform> _cameraPoint;
};

}  // namespace dt
