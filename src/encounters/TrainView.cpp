/*
 * Once started, moves its object along its forward axis by speed times frame time: at speed 10, a
 * 0.02 s frame adds 0.2 units.
 */
#include "encounters/TrainView.h"

#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/TypeRegistry.h"

namespace dt {

void TrainView::Describe(TypeBuilder<TrainView>& type) {
  type.Field("_speed", &TrainView::_speed);
}

void TrainView::Update() {
  if (!_isMoving) return;
  Transform& train = transform();
  train.SetPosition(train.Position() + train.Forward() * (_speed * Time::DeltaTime()));
}

}  // namespace dt
