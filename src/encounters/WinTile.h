#pragma once
// The goal at the end of the track: the character celebrates and the level is won.

#include "board/Tile.h"
#include "platform/ParticleSystem.h"
#include "platform/Ref.h"

namespace dt {

class WinTile : public Tile {
 public:
  // Leaves the camera where it is.
  [[nodiscard]] Task<ResultType> ReactTile(Character& character, CameraMain& cameraMain) override;
  [[nodiscard]] bool Model(Landing& landing) const override;
  [[nodiscard]] bool IsGoal() const override { return true; }

  static void Describe(TypeBuilder<WinTile>& type);

  Ref<ParticleSystem> _particleSystem;
};

}  // namespace dt
