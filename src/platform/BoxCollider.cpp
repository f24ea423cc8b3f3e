/*
 * Gives the object a static physics body while the component is enabled; OnEnable adds it,
 * disabling or destroying removes it, and body_ is 0 when there is none.
 */
#include "platform/BoxCollider.h"

#include <cmath>

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/PhysicsScene.h"
#include "platform/Scene.h"
#include "platform/TypeRegistry.h"

namespace dt {

void BoxCollider::Describe(TypeBuilder<BoxCollider>& type) {
  type.Field("_halfExtents", &BoxCollider::_halfExtents)
      .Field("_friction", &BoxCollider::_friction)
      .Field("_restitution", &BoxCollider::_restitution);
}

void BoxCollider::OnEnable() {
  if (body_ != 0) return;
  for (int axis = 0; axis < 3; ++axis) {
    // One bad axis, NaN and infinity included, leaves body_ at 0.
    if (!(std::isfinite(_halfExtents[axis]) && _halfExtents[axis] > 0.f)) {
      Log::Warning("BoxCollider on '" + gameObject().Name() +
                   "' gets no body: its half extents must be positive");
      return;
    }
  }
  BodyDef def = StaticBoxDef(glm::vec3(0.f), _halfExtents);
  def.friction = _friction;
  def.restitution = _restitution;
  // Kept so that removal goes to the same physics scene that added the body.
  physics_ = &scene().Physics();
  body_ = physics_->Add(def, gameObject());
}

void BoxCollider::OnDisable() {
  DestroyBody();
}
void BoxCollider::OnDestroy() {
  DestroyBody();
}

void BoxCollider::DestroyBody() {
  // When destruction follows a disable, the second call finds 0 and does nothing.
  if (body_ == 0) return;
  physics_->Remove(body_);
  body_ = 0;
  physics_ = nullptr;
}

}  // namespace dt
