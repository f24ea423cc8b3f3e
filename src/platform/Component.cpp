/*
 * Keeps the enabled flag and the enable hooks in step, and ends a component's routines with it.
 */
#include "platform/Component.h"

#include "platform/GameObject.h"
#include "platform/Scene.h"

namespace dt {

Component::~Component() {
  DestroyFramesOwnedBy(this);
}

Transform& Component::transform() const {
  return owner_->transform();
}
Scene& Component::scene() const {
  return owner_->scene();
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (enabled && owner_) owner_->scene().MarkStartsDue();
  // While the object is inactive or the scene is loading, only the flag changes and no hook runs.
  if (!owner_ || !owner_->ActiveInHierarchy() || owner_->scene().IsLoading()) return;
  if (enabled && !enabledCalled_) {
    // Set before the hook, so an OnEnable that disables its own component still gets the matching
    // OnDisable.
    enabledCalled_ = true;
    OnEnable();
  } else if (!enabled && enabledCalled_) {
    enabledCalled_ = false;
    OnDisable();
  }
}

bool Component::IsActiveAndEnabled() const {
  return enabled_ && owner_->ActiveInHierarchy();
}

void Component::StopAllRoutines() {
  DestroyFramesOwnedBy(this);
}

}  // namespace dt
