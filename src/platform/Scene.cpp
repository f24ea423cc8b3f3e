#include "platform/Scene.h"

#include <algorithm>
#include <functional>
#include <sstream>

#include "platform/Log.h"
#include "platform/PhysicsScene.h"
#include "platform/TypeRegistry.h"

namespace dt {

namespace {
// A fault in a hook is reported and the frame goes on, as engines do.
void Guarded(Component& c, void (Component::*hook)()) {
  try {
    (c.*hook)();
  } catch (const std::exception& e) {
    Log::UnhandledError(e.what());
  }
}
}  // namespace

Scene::Scene(int buildIndex, std::string name) : buildIndex_(buildIndex), name_(std::move(name)) {
  // Room for what a frame usually destroys (icons that have landed), made with the scene, so
  // that the first of them in a scene does not allocate mid-game either.
  constexpr std::size_t kDestroysPerFrame = 16;
  pendingDestroy_.reserve(kDestroysPerFrame);
  destroying_.reserve(kDestroysPerFrame);
}

PhysicsScene& Scene::Physics() {
  if (!physics_) physics_ = std::make_unique<PhysicsScene>();
  return *physics_;
}

Scene::~Scene() {
  // Routines die with their owners; OnDestroy runs for every component still alive.
  for (Component* c : components_) {
    if (!c) continue;
    DestroyFramesOwnedBy(c);
  }
  for (Component* c : components_)
    if (c && c->awoken_) Guarded(*c, &Component::OnDestroy);
  components_.clear();
  roots_.clear();
  objects_.clear();
}

GameObject& Scene::CreateObject(std::string name, Transform* parent) {
  objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
  GameObject& object = *objects_.back();
  object.activeInHierarchy_ = false;
  object.transform_.parent_ = parent;
  (parent ? parent->children_ : roots_).push_back(&object.transform_);
  object.RefreshActiveInHierarchy();
  return object;
}

GameObject& Scene::Instantiate(const GameObject& original, Transform* parent) {
  // First the objects and their components with defaults, in hierarchy order, while no hook
  // runs; then the fields, once every copy exists for references to point at.
  ObjectMap map;
  std::vector<std::pair<const GameObject*, GameObject*>> order;
  std::function<GameObject&(const GameObject&, Transform*)> copyTree =
      [&](const GameObject& from, Transform* under) -> GameObject& {
    GameObject& to = CreateObject(from.Name(), under);
    to.SetId(from.Id());
    to.activeSelf_ = from.activeSelf_;
    to.transform_.localPosition_ = from.transform_.localPosition_;
    to.transform_.localRotation_ = from.transform_.localRotation_;
    to.transform_.localScale_ = from.transform_.localScale_;
    map[&from] = &to;
    order.emplace_back(&from, &to);
    for (auto& component : from.Components())
      to.Attach(TypeRegistry::Global().CreateLike(*component));
    for (Transform* child : from.transform_.Children())
      copyTree(child->gameObject(), &to.transform_);
    return to;
  };
  bool wasLoading = loading_;
  loading_ = true;
  GameObject& root = copyTree(original, parent);
  for (auto& [from, to] : order)
    for (std::size_t i = 0; i < from->Components().size(); ++i)
      TypeRegistry::Global().CopyFields(*from->Components()[i], *to->Components()[i], map);
  loading_ = wasLoading;
  if (!loading_) {
    // Now run Awake/OnEnable over the copy, parents first.
    root.activeInHierarchy_ = false;
    std::function<void(GameObject&)> reset = [&](GameObject& o) {
      o.activeInHierarchy_ = false;
      for (Transform* c : o.transform_.Children()) reset(c->gameObject());
    };
    reset(root);
    root.RefreshActiveInHierarchy();
  }
  return root;
}

void Scene::Destroy(GameObject& object) {
  if (object.destroyRequested_) return;
  object.destroyRequested_ = true;
  pendingDestroy_.push_back(&object);
}

void Scene::DestroyNow(GameObject& object) {
  // Children first, so nothing outlives its parent.
  while (!object.transform_.children_.empty())
    DestroyNow(object.transform_.children_.back()->gameObject());
  object.DeactivateComponents();
  for (auto& c : object.components_) {
    DestroyFramesOwnedBy(c.get());
    if (c->awoken_) Guarded(*c, &Component::OnDestroy);
    std::replace(components_.begin(), components_.end(), c.get(), static_cast<Component*>(nullptr));
    std::replace(pendingStarts_.begin(), pendingStarts_.end(), c.get(),
                 static_cast<Component*>(nullptr));
    for (auto* callees : {&fixedUpdaters_, &updaters_, &lateUpdaters_})
      std::replace(callees->begin(), callees->end(), c.get(), static_cast<Component*>(nullptr));
  }
  auto& siblings = object.transform_.parent_ ? object.transform_.parent_->children_ : roots_;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), &object.transform_), siblings.end());
  auto it =
      std::find_if(objects_.begin(), objects_.end(), [&](auto& o) { return o.get() == &object; });
  if (it != objects_.end()) objects_.erase(it);
}

void Scene::FlushDestroyed() {
  while (!pendingDestroy_.empty()) {
    // The two lists trade places and both keep their room, so destroying an object now and then
    // (an icon that has landed) allocates nothing.
    destroying_.clear();
    destroying_.swap(pendingDestroy_);
    // An object whose ancestor is also in the batch goes with that ancestor.
    for (GameObject* object : destroying_) {
      bool alive =
          std::any_of(objects_.begin(), objects_.end(), [&](auto& o) { return o.get() == object; });
      if (alive) DestroyNow(*object);
    }
  }
  destroying_.clear();
  components_.erase(std::remove(components_.begin(), components_.end(), nullptr),
                    components_.end());
}

void Scene::Register(Component& component) {
  components_.push_back(&component);
  pendingStarts_.push_back(&component);
  fixedUpdaters_.push_back(&component);
  updaters_.push_back(&component);
  lateUpdaters_.push_back(&component);
  startsDue_ = true;
}

void Scene::FinishLoading() {
  loading_ = false;
  // Roots in order, each subtree parents first: Awake and OnEnable of every active object.
  std::vector<GameObject*> order;
  for (Transform* root : roots_)
    root->gameObject().Visit(true, [&](const GameObject& o) {
      order.push_back(const_cast<GameObject*>(&o));
      return true;
    });
  for (GameObject* o : order)
    if (o->activeInHierarchy_) o->ActivateComponents();
}

void Scene::RunPendingStarts() {
  // Most frames nothing became active: the waiting (inactive) components need no new look.
  if (!startsDue_) return;
  startsDue_ = false;
  // Index loop: a Start may create components, which join the list and start in this pass.
  for (std::size_t i = 0; i < pendingStarts_.size(); ++i) {
    Component* c = pendingStarts_[i];
    if (c && !c->started_ && c->IsActiveAndEnabled() && !c->owner_->destroyRequested_) {
      c->started_ = true;
      Guarded(*c, &Component::Start);
    }
  }
  // Keep the ones still waiting (inactive or disabled), in order.
  pendingStarts_.erase(std::remove_if(pendingStarts_.begin(), pendingStarts_.end(),
                                      [](Component* c) { return !c || c->started_; }),
                       pendingStarts_.end());
}

void Scene::ForEachStarted(std::vector<Component*>& callees, void (Component::*hook)(),
                           bool Component::*overridden) {
  // Index loop over the count at the start: components added by a hook (template copies) join
  // from the next pass, after their Start.
  const std::size_t count = callees.size();
  bool leaving = false;
  for (std::size_t i = 0; i < count; ++i) {
    Component* c = callees[i];
    if (!c || !(c->*overridden)) {
      leaving = true;
      continue;
    }
    if (c->started_ && c->enabled_ && c->owner_->ActiveInHierarchy()) {
      Guarded(*c, hook);
      leaving = leaving || !(c->*overridden);
    }
  }
  if (leaving) {
    callees.erase(std::remove_if(callees.begin(), callees.end(),
                                 [&](Component* c) { return !c || !(c->*overridden); }),
                  callees.end());
  }
}

void Scene::FixedUpdate() {
  ForEachStarted(fixedUpdaters_, &Component::FixedUpdate, &Component::hasFixedUpdate_);
}
void Scene::Update() {
  ForEachStarted(updaters_, &Component::Update, &Component::hasUpdate_);
}
void Scene::LateUpdate() {
  ForEachStarted(lateUpdaters_, &Component::LateUpdate, &Component::hasLateUpdate_);
}

std::vector<Component*> Scene::AllComponents() const {
  std::vector<Component*> all;
  AllComponents(all);
  return all;
}

void Scene::AllComponents(std::vector<Component*>& all) const {
  all.clear();
  all.reserve(components_.size());
  for (Transform* root : roots_)
    root->gameObject().Visit(true, [&](const GameObject& o) {
      for (auto& c : o.Components()) all.push_back(c.get());
      return true;
    });
}

GameObject* Scene::FindByPath(const std::string& path) const {
  std::stringstream stream(path);
  std::string part;
  const std::vector<Transform*>* level = &roots_;
  GameObject* found = nullptr;
  while (std::getline(stream, part, '/')) {
    found = nullptr;
    for (Transform* t : *level)
      if (t->gameObject().Name() == part) {
        found = &t->gameObject();
        break;
      }
    if (!found) return nullptr;
    level = &found->transform().Children();
  }
  return found;
}

}  // namespace dt
