#include "dice/HintPointer.h"

#include <algorithm>
#include <cmath>

#include "platform/FieldBounds.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/TypeRegistry.h"

namespace dt {

void HintPointer::Describe(TypeBuilder<HintPointer>& type) {
  type.Field("_direction", &HintPointer::_direction)
      .Field("_distance", &HintPointer::_distance)
      .Field("_period", &HintPointer::_period, kDurationBounds);
}

void HintPointer::Awake() {
  base_ = transform().LocalPosition();
}

void HintPointer::OnEnable() {
  // Each showing starts at rest, so the hint appears where the level data puts it.
  seconds_ = 0;
  transform().SetLocalPosition(base_);
}

glm::vec3 HintPointer::PlaceAt(float seconds) const {
  const float length = glm::length(_direction);
  if (length < 1e-5f || _period <= 0) return base_;
  constexpr float kTurn = 6.2831853f;
  // Out and back with eased ends: it rests a moment at its place and at the far end.
  const float out = 0.5f - 0.5f * std::cos(kTurn * std::fmod(seconds, _period) / _period);
  const glm::vec2 offset = _direction / length * (_distance * out);
  return base_ + glm::vec3(offset, 0);
}

void HintPointer::Update() {
  seconds_ = std::fmod(seconds_ + Time::UnscaledDeltaTime(), std::max(_period, 1e-3f));
  transform().SetLocalPosition(PlaceAt(seconds_));
}

}  // namespace dt
