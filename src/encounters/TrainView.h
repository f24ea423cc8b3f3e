#pragma once
// The train of a train hazard: still until it is started, then it runs along its own forward
// axis for the rest of the scene.

#include "platform/Component.h"

namespace dt {

class TrainView : public Component {
 public:
  void Update() override;

  // The train moves from the next frame on.
  void StartMoving() { _isMoving = true; }
  bool IsMoving() const { return _isMoving; }

  static void Describe(TypeBuilder<TrainView>& type);

  float _speed = 10.0f;  // units per second of game time
  bool _isMoving = false;
};

}  // namespace dt
