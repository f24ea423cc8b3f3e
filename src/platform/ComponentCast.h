#pragma once
// A dynamic_cast of components remembered per registered type. Every component of one registered
// type is of one class (the registry makes them), so whether it is a T is asked once per type;
// checks that walk every component of every level then pay a lookup, not a walk of the class
// hierarchy, per component. Components made in code only (no registered type) are cast each time.

#include <string>
#include <type_traits>
#include <unordered_map>

#include "platform/Component.h"

namespace dt {

template <class T>
class ComponentCast {
  static_assert(std::is_base_of_v<Component, T>, "casts are to component types");

 public:
  T* operator()(Component* component) {
    if (component->TypeName().empty()) return dynamic_cast<T*>(component);
    // The registry's own copy of the name stands for the type.
    auto [it, added] = isT_.try_emplace(&component->TypeName(), false);
    if (added) it->second = dynamic_cast<T*>(component) != nullptr;
    return it->second ? static_cast<T*>(component) : nullptr;
  }
  const T* operator()(const Component* component) {
    return (*this)(const_cast<Component*>(component));
  }

 private:
  std::unordered_map<const std::string*, bool> isT_;
};

}  // namespace dt
