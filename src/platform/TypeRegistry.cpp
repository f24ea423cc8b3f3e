/*
 * Looks up component types by name, makes components from them, checks numeric bounds and writes
 * the schema as JSON. Copying takes two steps: CreateLike makes a component holding the
 * constructor defaults, then CopyFields fills it through each field's accessor. The object map
 * given to CopyFields must already hold the copied objects, because references into the copied
 * subtree are redirected through it.
 */
#include "platform/TypeRegistry.h"

#include <cxxabi.h>
#include <fmt/format.h>

#include <cstdlib>

#include "platform/JsonFields.h"

namespace dt {
namespace registry_detail {

std::string TypeNameOf(const std::type_info& type) {
  int status = 0;
  char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string name = status == 0 && demangled ? demangled : type.name();
  // The demangler allocates its result with malloc, hence free, which also accepts the null of a
  // failed call.
  std::free(demangled);
  // Strips only a leading namespace: dt::Transform becomes Transform.
  if (name.rfind("dt::", 0) == 0) name = name.substr(4);
  return name;
}

void CheckBound(double value, const FieldBounds& bounds) {
  // Both ends are allowed: with bounds 0 to 10, 10 passes and 10.5 throws.
  if (value < bounds.min || value > bounds.max)
    throw FieldError(fmt::format("{} is outside {} to {}", value, bounds.min, bounds.max));
}

}  // namespace registry_detail

const FieldInfo* TypeInfo::FindField(const std::string& field) const {
  for (auto& f : fields)
    if (f.name == field) return &f;
  return nullptr;
}

TypeRegistry& TypeRegistry::Global() {
  static TypeRegistry registry;
  return registry;
}

const TypeInfo* TypeRegistry::Find(const std::string& name) const {
  auto it = index_.find(name);
  return it == index_.end() ? nullptr : it->second;
}

std::unique_ptr<Component> TypeRegistry::Create(const std::string& name) const {
  const TypeInfo* info = Find(name);
  if (!info) return nullptr;
  return Create(*info);
}

std::unique_ptr<Component> TypeRegistry::Create(const TypeInfo& type) const {
  auto component = type.create();
  // The component keeps a pointer to this name, not a copy, so type must outlive it.
  component->typeName_ = &type.name;
  return component;
}

std::unique_ptr<Component> TypeRegistry::CreateLike(const Component& original) const {
  // Checked first because Create returns null for an unknown name, and the copy is dereferenced
  // below.
  if (!Find(original.TypeName())) {
    throw std::logic_error("cannot copy a component of an unregistered type: " +
                           registry_detail::TypeNameOf(typeid(original)));
  }
  auto copy = Create(original.TypeName());
  copy->SetEnabled(original.Enabled());
  return copy;
}

void TypeRegistry::CopyFields(const Component& from, Component& to, const ObjectMap& map) const {
  // Requires from to be of a registered type and to of the same type, since one member pointer is
  // applied to both.
  for (auto& field : Find(from.TypeName())->fields) field.Copy(from, to, map);
}

std::vector<std::string> TypeRegistry::NamesBasedOn(const std::string& base) const {
  std::vector<std::string> names;
  for (auto& [name, info] : types_)
    if (info.base == base) names.push_back(name);
  return names;
}

std::string TypeRegistry::Schema() const {
  nlohmann::json all = nlohmann::json::array();
  for (auto& [name, info] : types_) {
    nlohmann::json type;
    type["type"] = name;
    if (!info.base.empty()) type["base"] = info.base;
    nlohmann::json fields = nlohmann::json::array();
    const std::unique_ptr<Component> defaults = info.create();
    for (auto& f : info.fields) {
      JsonFieldWriter defaultValue;
      f.Write(*defaults, defaultValue);
      fields.push_back({{"name", f.name}, {"type", f.kind}, {"default", defaultValue.Value()}});
    }
    type["fields"] = fields;
    all.push_back(type);
  }
  return all.dump(2);
}

}  // namespace dt
