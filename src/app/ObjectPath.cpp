#include "app/ObjectPath.h"

#include <regex>

#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/TypeRegistry.h"

namespace dt {

GameObject* FindObjectByPath(const Scene& scene, const TypeRegistry& registry,
                             const std::string& path, std::string* why) {
  static const std::regex selector(
      R"(^([A-Za-z_][A-Za-z0-9_]*)(?:\[(\d+)\])?(?:\.([A-Za-z_][A-Za-z0-9_]*))?$)");
  std::smatch match;
  if (std::regex_match(path, match, selector) && registry.Find(match[1].str())) {
    const std::string type = match[1].str();
    const int index = match[2].matched ? std::stoi(match[2].str()) : 0;
    int seen = 0;
    const Component* component = nullptr;
    for (Component* c : scene.AllComponents()) {
      if (c->TypeName() != type) {
        // A derived type counts as its base (BanditTile is a Tile).
        const TypeInfo* info = registry.Find(c->TypeName());
        if (!info || info->base != type) continue;
      }
      if (seen++ == index) {
        component = c;
        break;
      }
    }
    if (!component) {
      *why = "the scene has no " + type + (match[2].matched ? " number " + match[2].str() : "");
      return nullptr;
    }
    if (!match[3].matched) return &component->gameObject();
    const FieldInfo* field = registry.Find(component->TypeName())->FindField(match[3].str());
    if (!field) {
      *why = type + " has no field " + match[3].str();
      return nullptr;
    }
    if (!field->target) {
      *why = type + "." + field->name + " is not a reference to an object";
      return nullptr;
    }
    GameObject* target = field->target(*component);
    if (!target) *why = type + "." + field->name + " refers to nothing";
    return target;
  }
  GameObject* object = scene.FindByPath(path);
  if (!object) *why = "no object at '" + path + "'";
  return object;
}

}  // namespace dt
