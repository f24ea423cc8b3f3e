#pragma once
// Base of every scene component: the lifecycle hooks the frame loop calls, enabling, and the
// stepped routines a component owns (they die with it).

#include <string>
#include <utility>

#include "platform/Object.h"
#include "platform/Routine.h"
#include "platform/Task.h"

namespace dt {

class GameObject;
class Transform;
// A component type's list of fields for level files (platform/TypeRegistry.h); a component
// declares its static Describe(TypeBuilder<Self>&) here and defines it in its .cpp file.
template <class T>
class TypeBuilder;
class Scene;
struct Collision;

class Component : public Object {
 public:
  ~Component() override;

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;
  Scene& scene() const;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool IsActiveAndEnabled() const;

  // Lifecycle, called by the frame loop. Awake runs when the object is first active, Start
  // before the component's first fixed step or frame, OnDestroy when it is destroyed.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  // The base versions do nothing and mark themselves, so the frame loop stops calling a hook
  // that a component does not override.
  virtual void FixedUpdate() { hasFixedUpdate_ = false; }
  virtual void Update() { hasUpdate_ = false; }
  virtual void LateUpdate() { hasLateUpdate_ = false; }
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnCollisionEnter(const Collision&) {}

  // Starts a stepped routine owned by this component and runs it to its first wait. The
  // returned task completes with the routine's last yielded value when it ends.
  template <class Y>
  Task<RoutineResult<Y>> RunRoutine(Routine<Y> routine) {
    return std::move(routine).Start(this);
  }
  // The same, for a routine nobody waits for (a fault goes to the unhandled-error report).
  template <class Y>
  void StartRoutine(Routine<Y> routine) {
    std::move(routine).Start(this).Detach();
  }
  void StopAllRoutines();

  // Name of the registered type (set by the type registry; "" for types made in code only).
  const std::string& TypeName() const { return *typeName_; }

 private:
  friend class GameObject;
  friend class Scene;
  friend class TypeRegistry;
  GameObject* owner_ = nullptr;
  // Points at the registry's own copy of the name: a component does not copy it.
  const std::string* typeName_ = &kNoTypeName;
  static inline const std::string kNoTypeName;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not yet
  bool hasFixedUpdate_ = true;
  bool hasUpdate_ = true;
  bool hasLateUpdate_ = true;
};

}  // namespace dt
