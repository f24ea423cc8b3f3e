#pragma once
// A scene object: a name, an active flag, a transform in the hierarchy and its components.

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Transform.h"

namespace dt {

class Scene;

class GameObject : public Object {
 public:
  GameObject(Scene& scene, std::string name);
  ~GameObject() override;

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  // The id the object had in its level file ("" for objects made at run time).
  const std::string& Id() const { return id_; }
  void SetId(std::string id) { id_ = std::move(id); }

  Scene& scene() const { return scene_; }
  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  GameObject* Parent() const;

  bool ActiveSelf() const { return activeSelf_; }
  bool ActiveInHierarchy() const { return activeInHierarchy_; }
  // Activating runs Awake (first time) and OnEnable of the subtree's components that become
  // active in the hierarchy; deactivating runs their OnDisable.
  void SetActive(bool active);
  bool IsDestroyed() const { return destroyRequested_; }

  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *component;
    Attach(std::move(component));
    return ref;
  }
  // Adds an already made component (the loader's path).
  Component& Attach(std::unique_ptr<Component> component);
  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }
  // Room for `count` components, for a loader that knows how many it will attach.
  void ReserveComponents(std::size_t count) { components_.reserve(count); }

  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  // Depth first, this object before its children, children in order.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    T* found = nullptr;
    Visit(includeInactive, [&](const GameObject& go) {
      if (!found) found = go.GetComponent<T>();
      return found == nullptr;
    });
    return found;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> found;
    Visit(includeInactive, [&](const GameObject& go) {
      for (auto& c : go.components_)
        if (auto* t = dynamic_cast<T*>(c.get())) found.push_back(t);
      return true;
    });
    return found;
  }

  // Calls visit(object) depth first; stops when it returns false. Inactive subtrees are
  // skipped unless includeInactive.
  template <class F>
  bool Visit(bool includeInactive, F&& visit) const {
    if (!includeInactive && !activeInHierarchy_) return true;
    if (!visit(*this)) return false;
    for (Transform* child : transform_.Children())
      if (!child->gameObject().Visit(includeInactive, visit)) return false;
    return true;
  }

 private:
  friend class Transform;
  friend class Scene;
  void RefreshActiveInHierarchy();
  void ActivateComponents();
  void DeactivateComponents();

  Scene& scene_;
  std::string name_;
  std::string id_;
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool destroyRequested_ = false;
};

}  // namespace dt
