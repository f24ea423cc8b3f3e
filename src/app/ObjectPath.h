#pragma once
// Finds the scene object an input script names: either object names from the root joined by
// '/', or a component selector `Type`, `Type[i]`, `Type.field`, `Type[i].field` (the object
// holding the scene's first or i-th component of that type in scene order, inactive objects
// included, or the object that its reference field points at).

#include <string>

namespace dt {

class GameObject;
class Scene;
class TypeRegistry;

// Returns null and sets *why when the path names nothing.
GameObject* FindObjectByPath(const Scene& scene, const TypeRegistry& registry,
                             const std::string& path, std::string* why);

}  // namespace dt
