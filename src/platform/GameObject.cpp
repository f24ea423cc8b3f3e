/*
 * Keeps each object's active state in step with its ancestors and runs component hooks when that
 * state changes. SetActive stores the object's own flag, then RefreshActiveInHierarchy works out
 * the effective one and carries a change down the subtree. While the scene is loading only the
 * flags move and no hook runs, neither here nor in Attach.
 */
#include "platform/GameObject.h"

#include "platform/Scene.h"

namespace dt {

GameObject::GameObject(Scene& scene, std::string name)
    : scene_(scene), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

GameObject* GameObject::Parent() const {
  return transform_.Parent() ? &transform_.Parent()->gameObject() : nullptr;
}

Component& GameObject::Attach(std::unique_ptr<Component> component) {
  Component& ref = *component;
  ref.owner_ = this;
  components_.push_back(std::move(component));
  scene_.Register(ref);
  // A component added to an inactive object waits: ActivateComponents runs its Awake later.
  if (activeInHierarchy_ && !scene_.IsLoading()) {
    ref.awoken_ = true;
    ref.Awake();
    if (ref.enabled_ && !ref.enabledCalled_) {
      ref.enabledCalled_ = true;
      ref.OnEnable();
    }
  }
  return ref;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  RefreshActiveInHierarchy();
}

void GameObject::RefreshActiveInHierarchy() {
  GameObject* parent = Parent();
  bool now = activeSelf_ && (parent ? parent->activeInHierarchy_ : true);
  // An unchanged result ends the walk, since descendants depend only on this flag. Activating a
  // child under an inactive parent stops here.
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  if (scene_.IsLoading()) {
    for (Transform* child : transform_.Children()) child->gameObject().RefreshActiveInHierarchy();
    return;
  }
  // Parents run their hooks before their children, as they appear in the hierarchy.
  if (now)
    ActivateComponents();
  else
    DeactivateComponents();
  for (Transform* child : transform_.Children()) child->gameObject().RefreshActiveInHierarchy();
}

void GameObject::ActivateComponents() {
  scene_.MarkStartsDue();
  // Index loop: a hook may add components to this object.
  for (std::size_t i = 0; i < components_.size(); ++i) {
    Component& c = *components_[i];
    if (!c.awoken_) {
      c.awoken_ = true;
      c.Awake();
    }
    // Checked again because Awake may have deactivated the object or disabled the component.
    if (activeInHierarchy_ && c.enabled_ && !c.enabledCalled_) {
      c.enabledCalled_ = true;
      c.OnEnable();
    }
  }
}

void GameObject::DeactivateComponents() {
  for (std::size_t i = 0; i < components_.size(); ++i) {
    Component& c = *components_[i];
    // Only components that got OnEnable get OnDisable, so the calls stay paired.
    if (c.enabledCalled_) {
      c.enabledCalled_ = false;
      c.OnDisable();
    }
  }
}

}  // namespace dt
