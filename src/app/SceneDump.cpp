/*
 * Prints a scene in two walks over its hierarchy. The first walk maps the id of each object to its
 * path, and the second writes objects with their components and fields. The map has to be complete
 * before the second walk starts, because a field may refer to an object further down the
 * hierarchy. Fields are read through the type registry, so the text shows what the registry lists
 * for a type.
 */
#include "app/SceneDump.h"

#include <map>
#include <nlohmann/json.hpp>

#include "app/GameTypes.h"
#include "platform/JsonFields.h"
#include "platform/LevelLibrary.h"
#include "platform/Scene.h"
#include "platform/TypeRegistry.h"

namespace dt {
namespace {

// Names along the hierarchy, each with its sibling index, so that equal names stay apart.
std::string PathOf(const Transform& t) {
  // A child Tile with index 1 under a root Board with index 0 gives "Board#0/Tile#1".
  std::string own = t.gameObject().Name() + "#" + std::to_string(t.SiblingIndex());
  return t.Parent() ? PathOf(*t.Parent()) + "/" + own : own;
}

void CollectPaths(const Transform& t, std::map<std::string, std::string>& pathOfId) {
  pathOfId[t.gameObject().Id()] = PathOf(t);
  for (const Transform* child : t.Children()) CollectPaths(*child, pathOfId);
}

// A reference is written by the id of its target; ids depend on how the files were split.
nlohmann::json ToPaths(const nlohmann::json& value,
                       const std::map<std::string, std::string>& pathOfId) {
  if (value.is_array()) {
    nlohmann::json out = nlohmann::json::array();
    for (auto& v : value) out.push_back(ToPaths(v, pathOfId));
    return out;
  }
  // Values that are neither lists nor strings pass through unchanged.
  if (!value.is_string()) return value;
  auto it = pathOfId.find(value.get<std::string>());
  // An id that belongs to no object of this scene stays readable behind a question mark instead of
  // failing the dump.
  if (it == pathOfId.end()) return "?" + value.get<std::string>();
  return it->second;
}

void DumpObject(const Transform& t, const std::map<std::string, std::string>& pathOfId,
                std::string& out) {
  const GameObject& object = t.gameObject();
  nlohmann::json pose = {
      {"active", object.ActiveSelf()},
      {"position", {t.LocalPosition().x, t.LocalPosition().y, t.LocalPosition().z}},
      {"rotation",
       {t.LocalRotation().x, t.LocalRotation().y, t.LocalRotation().z, t.LocalRotation().w}},
      {"scale", {t.LocalScale().x, t.LocalScale().y, t.LocalScale().z}}};
  out += PathOf(t) + " " + pose.dump() + "\n";
  for (const auto& component : object.Components()) {
    nlohmann::json fields = nlohmann::json::object();
    // A component whose type the registry does not know still gets its line, with an empty field
    // object.
    if (const TypeInfo* info = AllTypes().Find(component->TypeName())) {
      for (const FieldInfo& field : info->fields) {
        JsonFieldWriter writer;
        field.Write(*component, writer);
        nlohmann::json value = writer.Value();
        // Only kinds that start with "ref:" are translated, so a plain text field that happens to
        // equal an id keeps its text.
        fields[field.name] =
            field.kind.rfind("ref:", 0) == 0 ? ToPaths(value, pathOfId) : std::move(value);
      }
    }
    out += "  " + component->TypeName() + (component->Enabled() ? "" : " (disabled)") + " " +
           fields.dump() + "\n";
  }
  for (const Transform* child : t.Children()) DumpObject(*child, pathOfId, out);
}

}  // namespace

std::string DumpScene(const Scene& scene) {
  std::map<std::string, std::string> pathOfId;
  for (const Transform* root : scene.Roots()) CollectPaths(*root, pathOfId);
  std::string out;
  for (const Transform* root : scene.Roots()) DumpObject(*root, pathOfId, out);
  return out;
}

std::string DumpBuiltScene(LevelLibrary& library, int buildIndex) {
  Scene scene(buildIndex);
  library.Build(buildIndex, scene);
  return DumpScene(scene);
}

}  // namespace dt
