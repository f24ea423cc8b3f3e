/*
 * Moves a started train forward each frame.
 */
#include "encounters/TrainView.h"

#include "platform/Time.h"
#include "platform/Transform.h"

namespace dt {

void TrainView::Update() {
  if (!_isMoving) return;
  Transform& train = transform();
  // At speed 10, a 0.02 s frame moves it 0.2 units.
  train.SetPosition(train.Position() + train.Forward() * (_speed * Time::DeltaTime()));
}

}  // namespace dt
