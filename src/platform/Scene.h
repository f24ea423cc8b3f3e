#pragma once
// One loaded scene: its objects in hierarchy order, the per-frame passes over their components,
// lookups by type, template copies and deferred destruction.

#include <memory>
#include <string>
#include <vector>

#include "platform/GameObject.h"

namespace dt {

class PhysicsScene;

class Scene {
 public:
  explicit Scene(int buildIndex = -1, std::string name = "");
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  int BuildIndex() const { return buildIndex_; }
  const std::string& Name() const { return name_; }

  // Makes an object at the root (or under parent). While the scene is being built, nothing
  // runs; afterwards a new active object runs Awake and OnEnable at once.
  GameObject& CreateObject(std::string name, Transform* parent = nullptr);
  // Copies a template object with its components and subtree under parent. References inside
  // the copied subtree point at the copies; references outside stay.
  GameObject& Instantiate(const GameObject& original, Transform* parent);
  // Destroys at the end of the frame: OnDisable, OnDestroy, routines stopped, then freed.
  void Destroy(GameObject& object);

  const std::vector<Transform*>& Roots() const { return roots_; }
  // The scene's rigid-body world; its bodies go with the scene.
  // Made on first use: a scene built only to be checked never needs a physics world.
  PhysicsScene& Physics();

  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (Transform* root : roots_)
      if (T* t = root->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> all;
    for (Transform* root : roots_) {
      auto some = root->gameObject().GetComponentsInChildren<T>(includeInactive);
      all.insert(all.end(), some.begin(), some.end());
    }
    return all;
  }
  // Every component, inactive ones included, in hierarchy order.
  std::vector<Component*> AllComponents() const;
  // The same into `into` (cleared first), which keeps its room for the next call.
  void AllComponents(std::vector<Component*>& into) const;
  // Follows "Root/Child/Grandchild" by object names.
  GameObject* FindByPath(const std::string& path) const;

  // The frame loop's passes.
  void RunPendingStarts();
  void FixedUpdate();
  void Update();
  void LateUpdate();
  void FlushDestroyed();
  // Ends the build: computes activation and runs Awake/OnEnable of every active object.
  void FinishLoading();
  bool IsLoading() const { return loading_; }

 private:
  friend class Component;
  friend class GameObject;
  friend class Transform;
  void Register(Component& component);
  void DestroyNow(GameObject& object);
  void ForEachStarted(std::vector<Component*>& callees, void (Component::*hook)(),
                      bool Component::*overridden);
  // Something may have become startable (registered, activated or enabled) since the last pass.
  void MarkStartsDue() { startsDue_ = true; }

  int buildIndex_;
  std::string name_;
  std::unique_ptr<PhysicsScene> physics_;  // outlives the objects, whose components remove bodies
  bool loading_ = true;
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<Transform*> roots_;
  std::vector<Component*> components_;     // creation order; nulled when destroyed
  std::vector<Component*> pendingStarts_;  // not started yet, in creation order
  bool startsDue_ = true;
  // Per hook, in creation order, the components that may override it; one whose base hook ran
  // (it does not override it) leaves the list.
  std::vector<Component*> fixedUpdaters_;
  std::vector<Component*> updaters_;
  std::vector<Component*> lateUpdaters_;
  std::vector<GameObject*> pendingDestroy_;
  std::vector<GameObject*> destroying_;  // the batch FlushDestroyed is destroying now
};

}  // namespace dt
