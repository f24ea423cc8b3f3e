/*
 * Builds a tile from its type name and JSON fields: the type list creates a component, each field
 * is parsed through its registered description, and AddTile attaches the result to an object.
 */
#include "support/TileHarness.h"

#include <stdexcept>

#include "app/GameTypes.h"
#include "platform/GameObject.h"
#include "platform/JsonFields.h"
#include "platform/TypeRegistry.h"

namespace dt::test {
namespace {

// The fields a harness sets hold numbers and names, never references.
class NoObjects : public RefResolver {
 public:
  GameObject* FindObject(const std::string&) const override { return nullptr; }
};

}  // namespace

std::unique_ptr<TileBase> MakeTile(const std::string& type, const nlohmann::json& fields) {
  const TypeInfo* info = AllTypes().Find(type);
  if (!info) throw std::invalid_argument("no registered type " + type);
  std::unique_ptr<Component> component = AllTypes().Create(*info);
  // Checked before any field is read, as the static_cast at the end relies on it. Until that
  // release the unique_ptr owns the component, so a throw from here or from a field's Read frees
  // it.
  if (!dynamic_cast<TileBase*>(component.get()))
    throw std::invalid_argument(type + " is not a tile");
  for (const auto& [name, value] : fields.items()) {
    const FieldInfo* field = info->FindField(name);
    if (!field) throw std::invalid_argument(type + " has no field " + name);
    field->Read(*component, JsonFieldReader(value), NoObjects());
  }
  return std::unique_ptr<TileBase>(static_cast<TileBase*>(component.release()));
}

TileBase& AddTile(GameObject& object, const std::string& type, const nlohmann::json& fields) {
  return static_cast<TileBase&>(object.Attach(MakeTile(type, fields)));
}

}  // namespace dt::test
