/*
 * Moves an object between its recorded upright pose and a landscape one. Awake and OnEnable apply
 * the pose at once; Update does so only when the screen generation has changed.
 */
#include "platform/LandscapePlace.h"

#include "platform/GameObject.h"
#include "platform/Screen.h"
#include "platform/TypeRegistry.h"

namespace dt {

void LandscapePlace::Describe(TypeBuilder<LandscapePlace>& type) {
  type.Field("_landscapePosition", &LandscapePlace::_landscapePosition)
      .Field("_landscapeScale", &LandscapePlace::_landscapeScale)
      .Field("_minAspect", &LandscapePlace::_minAspect);
}

void LandscapePlace::Awake() {
  Apply();
}

void LandscapePlace::OnEnable() {
  Apply();
}

void LandscapePlace::Update() {
  if (appliedGeneration_ != Screen::Generation()) Apply();
}

void LandscapePlace::Apply() {
  // Recorded once only: a later call may find the landscape pose set and would take it for the
  // upright one.
  if (!recorded_) {
    // The level data's place is the upright one.
    recorded_ = true;
    portraitPosition_ = transform().LocalPosition();
    portraitScale_ = transform().LocalScale();
  }
  appliedGeneration_ = Screen::Generation();
  const glm::vec4 bounds = Screen::Bounds();
  const float width = bounds.z - bounds.x, height = bounds.w - bounds.y;
  // Strictly wider: with _minAspect 1.5, 1200 by 800 still counts as upright.
  const bool landscape = width > height * _minAspect;
  transform().SetLocalPosition(landscape ? _landscapePosition : portraitPosition_);
  const float grow = landscape ? _landscapeScale : 1;
  // Grows from the recorded scale, so repeated calls do not compound.
  transform().SetLocalScale(portraitScale_ * glm::vec3(grow, grow, 1));
}

}  // namespace dt
