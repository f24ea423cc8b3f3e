#pragma once
// A fixed box that moving bodies collide with (tray floors, walls and lids), centred on its
// object with the object's rotation. Moving the object moves the box.

#include <glm/glm.hpp>

#include "platform/Component.h"
#include "platform/PhysicsWorld.h"

namespace dt {

class PhysicsScene;

class BoxCollider : public Component {
 public:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  [[nodiscard]] BodyId Body() const { return body_; }

  static void Describe(TypeBuilder<BoxCollider>& type);

  glm::vec3 _halfExtents{0.5f};  // world units (the object's scale is not applied)
  // A contact uses the product of both bodies' values.
  float _friction = 0.5f;
  float _restitution = 0.3f;

 private:
  void DestroyBody();

  BodyId body_ = 0;
  PhysicsScene* physics_ = nullptr;
};

}  // namespace dt
