#pragma once
// A hazard tile: a branch falls on the character and the level is lost. The camera watches from
// the character's close view; the level data hangs the branch just over the figure's head, so
// that it lands as the figure is struck (see the fall's impact time in ProceduralMotion), and
// gives the tile colliders that the branch drops onto, so it bounces and rests on the ground.

#include "board/Tile.h"
#include "platform/GameObject.h"
#include "platform/ParticleSystem.h"
#include "platform/Ref.h"
#include "platform/RigidBody.h"
#include "platform/Routine.h"

namespace dt {

class TreeKillerTile : public Tile {
 public:
  [[nodiscard]] Task<ResultType> ReactTile(Character& character, CameraMain& cameraMain) override;
  [[nodiscard]] bool Model(Landing& landing) const override;
  [[nodiscard]] std::string_view LossLine() const override { return "A branch fell on you!"; }

  static void Describe(TypeBuilder<TreeKillerTile>& type);

  // Kinematic (held in place) until the reaction hands it to the physics.
  Ref<RigidBody> _branchRigitbody;
  Ref<ParticleSystem> _hittedFx;
  // Optional: shown as the reaction starts (a shaking bough); visual only.
  Ref<GameObject> _warning;
  // Optional: the dust the branch raises where it strikes the ground; visual only.
  Ref<ParticleSystem> _landingDust;

 private:
  // Raises the dust where the falling branch first strikes the ground.
  [[nodiscard]] Routine<> RaiseDustWhenLandedRoutine();
};

}  // namespace dt
