#pragma once
// The physics floor of a dice throw: a bare PhysicsWorld holding only what the two dice of a
// loaded level touch (their tray's colliders and the dice themselves, with the level's sizes,
// frictions and poses), thrown the way DiceCube throws: two units above the rest point,
// upright, pushed up with a 500 force and a random spin of three full-range integers.

#include <array>
#include <cstdint>
#include <random>
#include <vector>

#include "platform/PhysicsWorld.h"

namespace dt {

class Scene;

class TwoDiceWorld {
 public:
  // Copies the first two dice of the scene and the box colliders under their tray.
  explicit TwoDiceWorld(const Scene& level, std::uint32_t seed = 7);

  // New bodies for both dice at their throw pose, with the launch force and spin.
  void Throw();
  void Step();
  // Both dice asleep, or the game's 4 s stop limit reached.
  [[nodiscard]] bool Landed() const;
  [[nodiscard]] int StaticBodies() const { return static_cast<int>(walls_.size()); }

 private:
  struct Die {
    BodyDef def;  // at the throw pose
    BodyId body = 0;
  };

  PhysicsWorld world_;
  std::vector<BodyId> walls_;
  std::array<Die, 2> dice_;
  std::mt19937 random_;
  int steps_ = 0;
};

}  // namespace dt
