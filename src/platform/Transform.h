#pragma once
// Position, rotation and scale of a scene object, relative to its parent, with the world pose
// derived through the parent chain. Every GameObject owns exactly one.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <vector>

namespace dt {

class GameObject;

enum class Space { Self, World };

class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& gameObject() const { return owner_; }
  Transform* Parent() const { return parent_; }
  const std::vector<Transform*>& Children() const { return children_; }
  // Re-parents; with worldPositionStays the world pose is kept, otherwise the local pose.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int SiblingIndex() const;

  glm::vec3 LocalPosition() const { return localPosition_; }
  glm::quat LocalRotation() const { return localRotation_; }
  glm::vec3 LocalScale() const { return localScale_; }
  void SetLocalPosition(glm::vec3 p) { localPosition_ = p; }
  void SetLocalRotation(glm::quat r) { localRotation_ = r; }
  void SetLocalScale(glm::vec3 s) { localScale_ = s; }

  glm::vec3 Position() const;
  // The scale along the object's own axes after every parent's scale (exact for the screen
  // widgets, which turn only about the screen's z axis; approximate under other turns).
  glm::vec3 LossyScale() const;
  glm::quat Rotation() const;
  void SetPosition(glm::vec3 world);
  void SetRotation(glm::quat world);
  glm::mat4 LocalToWorld() const;

  glm::vec3 Forward() const { return Rotation() * glm::vec3(0, 0, 1); }
  glm::vec3 Up() const { return Rotation() * glm::vec3(0, 1, 0); }
  glm::vec3 Right() const { return Rotation() * glm::vec3(1, 0, 0); }

  // Turns the forward axis toward a world point, keeping the given world up as up.
  void LookAt(glm::vec3 worldTarget, glm::vec3 worldUp = {0, 1, 0});
  void Rotate(glm::vec3 eulerDegrees, Space space = Space::Self);
  void Rotate(glm::vec3 axis, float degrees, Space space = Space::Self);
  void Translate(glm::vec3 offset, Space space = Space::Self);

 private:
  friend class GameObject;
  friend class Scene;
  GameObject& owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  glm::vec3 localPosition_{0.f};
  glm::quat localRotation_{1.f, 0.f, 0.f, 0.f};
  glm::vec3 localScale_{1.f};
};

const std::shared_ptr<const char>& LifeOf(const Transform& transform);

}  // namespace dt
