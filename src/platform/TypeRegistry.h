#pragma once
// The registry of component types that level files may name: each type registers its fields
// once, under their level-data names, and the registry can then make a component, set a field
// from a level-file value (through FieldReader; the JSON side lives in the loader), describe the
// schema with the constructor defaults (through FieldWriter) and copy a component for a template
// copy. No JSON here. Only the .cpp files that list fields include this header; a component's
// own header declares its Describe and stays light.
//
// A component type opts in with a static member function, declared in its header and defined in
// its .cpp file:
//   void MyComponent::Describe(dt::TypeBuilder<MyComponent>& type) {
//     type.Field("_speed", &MyComponent::_speed);
//   }
// and one line in the game's type list: registry.Add<MyComponent>("MyComponent").
// A type whose fields must agree with each other or lie in a range adds
//   static std::string Validate(const MyComponent& c);  // "" or "field 'MyComponent._x': ..."
// which the level loader calls once every field of the file is set.

#include <concepts>
#include <functional>
#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/Component.h"
#include "platform/FieldBounds.h"
#include "platform/GameObject.h"
#include "platform/MathUtil.h"
#include "platform/Ref.h"

namespace dt {

struct NameList;

// Bad level data; the message names the field (the loader adds the file and the object).
class FieldError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Finds the objects a level file refers to by id.
class RefResolver {
 public:
  virtual ~RefResolver() = default;
  virtual GameObject* FindObject(const std::string& id) const = 0;
};

// One value of a level file, read as the field's type asks. Each read throws FieldError with what
// was expected when the value is of another kind.
class FieldReader {
 public:
  virtual ~FieldReader() = default;
  [[nodiscard]] virtual bool IsNull() const = 0;
  [[nodiscard]] virtual bool IsString() const = 0;
  // The number of entries of an array; none for any other value.
  [[nodiscard]] virtual std::optional<std::size_t> ArraySize() const = 0;
  [[nodiscard]] virtual int ReadInt() const = 0;
  [[nodiscard]] virtual float ReadFloat() const = 0;
  [[nodiscard]] virtual bool ReadBool() const = 0;
  [[nodiscard]] virtual std::string ReadString() const = 0;
  // Calls each with every entry of an array, in order.
  virtual void ForEachEntry(
      const std::function<void(std::size_t, const FieldReader&)>& each) const = 0;
};

// Writes a field's value for the schema (the constructor defaults).
class FieldWriter {
 public:
  virtual ~FieldWriter() = default;
  virtual void WriteNull() = 0;
  virtual void WriteInt(int value) = 0;
  virtual void WriteFloat(float value) = 0;
  virtual void WriteBool(bool value) = 0;
  virtual void WriteString(const std::string& value) = 0;
  virtual void BeginArray() = 0;
  virtual void EndArray() = 0;
};

// Maps objects of a copied template to their copies.
using ObjectMap = std::map<const GameObject*, GameObject*>;

namespace registry_detail {

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
  using Target = T;
};
template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {
  using Element = T;
};

std::string TypeNameOf(const std::type_info& type);

template <class T>
T* ResolveTarget(GameObject& object) {
  if constexpr (std::is_same_v<T, GameObject>) {
    return &object;
  } else if constexpr (std::is_same_v<T, Transform>) {
    return &object.transform();
  } else {
    return object.GetComponent<T>();
  }
}

template <class T>
Ref<T> RemapRef(const Ref<T>& ref, const ObjectMap& map) {
  T* target = ref.Get();
  if (!target) return ref;
  const GameObject* owner;
  if constexpr (std::is_same_v<T, GameObject>) {
    owner = target;
  } else if constexpr (std::is_same_v<T, Transform>) {
    owner = &target->gameObject();
  } else {
    owner = &target->gameObject();
  }
  auto it = map.find(owner);
  if (it == map.end()) return ref;  // points outside the copied subtree: stays
  GameObject* copy = it->second;
  if constexpr (std::is_same_v<T, GameObject>) {
    return Ref<T>(copy);
  } else if constexpr (std::is_same_v<T, Transform>) {
    return Ref<T>(&copy->transform());
  } else {
    const auto& originals = owner->Components();
    for (std::size_t i = 0; i < originals.size(); ++i)
      if (originals[i].get() == target)
        return Ref<T>(dynamic_cast<T*>(copy->Components()[i].get()));
    return ref;
  }
}

template <class V>
struct Codec;

template <>
struct Codec<int> {
  static std::string Kind() { return "int"; }
  static int Read(const FieldReader& r, const RefResolver&) { return r.ReadInt(); }
  static void Write(FieldWriter& w, int v) { w.WriteInt(v); }
};
template <>
struct Codec<float> {
  static std::string Kind() { return "float"; }
  static float Read(const FieldReader& r, const RefResolver&) { return r.ReadFloat(); }
  static void Write(FieldWriter& w, float v) { w.WriteFloat(v); }
};
template <>
struct Codec<bool> {
  static std::string Kind() { return "bool"; }
  static bool Read(const FieldReader& r, const RefResolver&) { return r.ReadBool(); }
  static void Write(FieldWriter& w, bool v) { w.WriteBool(v); }
};
template <>
struct Codec<std::string> {
  static std::string Kind() { return "string"; }
  static std::string Read(const FieldReader& r, const RefResolver&) { return r.ReadString(); }
  static void Write(FieldWriter& w, const std::string& v) { w.WriteString(v); }
};
template <int N>
struct VecCodec {
  using V = glm::vec<N, float>;
  static std::string Kind() { return "vec" + std::to_string(N); }
  static V Read(const FieldReader& r, const RefResolver&) {
    if (r.ArraySize() != std::optional<std::size_t>(N))
      throw FieldError("expected an array of " + std::to_string(N) + " numbers");
    V v;
    r.ForEachEntry([&](std::size_t i, const FieldReader& entry) {
      v[static_cast<int>(i)] = entry.ReadFloat();
    });
    return v;
  }
  static void Write(FieldWriter& w, const V& v) {
    w.BeginArray();
    for (int i = 0; i < N; ++i) w.WriteFloat(v[i]);
    w.EndArray();
  }
};
template <>
struct Codec<glm::vec2> : VecCodec<2> {};
template <>
struct Codec<glm::vec3> : VecCodec<3> {};
template <>
struct Codec<glm::vec4> : VecCodec<4> {};

template <class T>
struct Codec<Ref<T>> {
  static std::string Kind() { return "ref:" + TypeNameOf(typeid(T)); }
  static Ref<T> Read(const FieldReader& r, const RefResolver& resolver) {
    if (r.IsNull()) return {};
    if (!r.IsString()) throw FieldError("expected the id of an object (a string) or null");
    const std::string id = r.ReadString();
    GameObject* object = resolver.FindObject(id);
    if (!object) throw FieldError("refers to '" + id + "', which is not an object of this scene");
    T* target = ResolveTarget<T>(*object);
    if (!target) throw FieldError("refers to '" + id + "', which has no " + TypeNameOf(typeid(T)));
    return Ref<T>(target);
  }
  static void Write(FieldWriter& w, const Ref<T>& v) {
    if (!v) return w.WriteNull();
    if constexpr (std::is_same_v<T, GameObject>)
      w.WriteString(v->Id());
    else
      w.WriteString(v->gameObject().Id());
  }
};
template <class E>
struct Codec<std::vector<E>> {
  static std::string Kind() { return Codec<E>::Kind() + "[]"; }
  static std::vector<E> Read(const FieldReader& r, const RefResolver& resolver) {
    if (!r.ArraySize()) throw FieldError("expected an array");
    std::vector<E> v;
    r.ForEachEntry([&](std::size_t i, const FieldReader& entry) {
      try {
        v.push_back(Codec<E>::Read(entry, resolver));
      } catch (const FieldError& e) {
        throw FieldError("entry " + std::to_string(i) + ": " + e.what());
      }
    });
    return v;
  }
  static void Write(FieldWriter& w, const std::vector<E>& v) {
    w.BeginArray();
    for (auto& e : v) Codec<E>::Write(w, e);
    w.EndArray();
  }
};

// Throws when a number lies outside bounds.
void CheckBound(double value, const FieldBounds& bounds);

// Throws when a number (or a vector's component) lies outside bounds.
template <class V>
void CheckBounds(const V& value, const FieldBounds& bounds) {
  if constexpr (std::is_arithmetic_v<V>) {
    CheckBound(static_cast<double>(value), bounds);
  } else if constexpr (requires { V::length(); }) {
    for (int i = 0; i < value.length(); ++i) CheckBound(static_cast<double>(value[i]), bounds);
  } else {
    static_assert(std::is_arithmetic_v<V>, "bounds are for numbers and vectors");
  }
}

template <class V>
V Remap(const V& value, const ObjectMap& map) {
  if constexpr (IsRef<V>::value) {
    return RemapRef(value, map);
  } else if constexpr (IsVector<V>::value) {
    V out;
    for (auto& e : value) out.push_back(Remap(e, map));
    return out;
  } else {
    return value;
  }
}

}  // namespace registry_detail

// What the registry does with one field of a component, behind one small interface.
class FieldAccess {
 public:
  virtual ~FieldAccess() = default;
  virtual void Read(Component& c, const FieldReader& r, const RefResolver& resolver) const = 0;
  // The value now held, as level data would write it (a reference as the target's id).
  virtual void Write(const Component& c, FieldWriter& w) const = 0;
  virtual void Copy(const Component& from, Component& to, const ObjectMap& map) const = 0;
  // For a reference field: the object it refers to now (null when empty); null otherwise.
  virtual GameObject* Target(const Component& c) const = 0;
  [[nodiscard]] virtual bool IsReference() const = 0;
  // The text of a string field, or every entry of a string list; nothing for any other field.
  [[nodiscard]] virtual std::span<const std::string> Strings(const Component& c) const = 0;
};

namespace registry_detail {

// A field of value type V. The member pointer is kept as a pointer to a member of Component,
// cast from the declaring class's; it is only applied to components of the registered type, which
// hold the member, so the cast is sound. One class per value type then serves every component
// type: the program has one of these per V, not a set of closures per field.
template <class V>
class MemberField final : public FieldAccess {
 public:
  MemberField(V Component::*member, std::optional<FieldBounds> bounds)
      : member_(member), bounds_(bounds) {}

  void Read(Component& c, const FieldReader& r, const RefResolver& resolver) const override {
    V value = Codec<V>::Read(r, resolver);
    if constexpr (std::is_arithmetic_v<V> || requires { V::length(); }) {
      if (bounds_) CheckBounds(value, *bounds_);
    }
    c.*member_ = std::move(value);
  }
  void Write(const Component& c, FieldWriter& w) const override { Codec<V>::Write(w, c.*member_); }
  void Copy(const Component& from, Component& to, const ObjectMap& map) const override {
    to.*member_ = Remap(from.*member_, map);
  }
  GameObject* Target(const Component& c) const override {
    if constexpr (IsRef<V>::value) {
      auto* target = (c.*member_).Get();
      if (!target) return nullptr;
      if constexpr (std::is_same_v<typename IsRef<V>::Target, GameObject>) {
        return target;
      } else {
        return &target->gameObject();
      }
    } else {
      return nullptr;
    }
  }
  bool IsReference() const override { return IsRef<V>::value; }
  std::span<const std::string> Strings(const Component& c) const override {
    if constexpr (std::is_same_v<V, std::string>) {
      return {&(c.*member_), 1};
    } else if constexpr (std::is_same_v<V, std::vector<std::string>>) {
      return c.*member_;
    } else {
      return {};
    }
  }

 private:
  V Component::*member_;
  std::optional<FieldBounds> bounds_;
};

}  // namespace registry_detail

struct FieldInfo {
  std::string name;
  std::string kind;
  std::shared_ptr<const FieldAccess> access;
  bool required = false;
  // For a field that names art or sound: the declared names it must come from (`validate`
  // reports any other).
  const NameList* names = nullptr;

  void Read(Component& c, const FieldReader& r, const RefResolver& resolver) const {
    access->Read(c, r, resolver);
  }
  // The value now held, as level data would write it (a reference as the target's id).
  void Write(const Component& c, FieldWriter& w) const { access->Write(c, w); }
  void Copy(const Component& from, Component& to, const ObjectMap& map) const {
    access->Copy(from, to, map);
  }
  [[nodiscard]] bool IsReference() const { return access->IsReference(); }
  // For a reference field: the object it refers to now (null when empty).
  GameObject* Target(const Component& c) const { return access->Target(c); }
  // A view into the component: valid while the component and the field's value stay as they are.
  [[nodiscard]] std::span<const std::string> Strings(const Component& c) const {
    return access->Strings(c);
  }
};

struct TypeInfo {
  std::string name;
  std::string base;
  std::vector<FieldInfo> fields;
  std::unique_ptr<Component> (*create)() = nullptr;
  // Checks a component whose fields are all set: "" when it is sound, otherwise a message
  // "field 'Type._field': what is wrong". Null for types without a check.
  std::string (*validate)(const Component&) = nullptr;
  const FieldInfo* FindField(const std::string& field) const;
};

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  // A number field whose values must lie within bounds (its default among them).
  template <class V, class C>
  requires std::is_base_of_v<C, T> TypeBuilder& Field(const std::string& name, V C::*member,
                                                      FieldBounds bounds) {
    return Add(name, member, bounds);
  }

  // A reference field the level must set.
  template <class V, class C>
  requires std::is_base_of_v<C, T> && registry_detail::IsRef<V>::value TypeBuilder& Field(
      const std::string& name, V C::*member, RequiredField) {
    Add(name, member, std::nullopt);
    info_.fields.back().required = true;
    return *this;
  }

  // A field that names art or sound (one name, or a list of them) from a declared list.
  template <class V, class C>
  requires std::is_base_of_v<C, T> &&
      (std::is_same_v<V, std::string> || std::is_same_v<V, std::vector<std::string>>)
          TypeBuilder& Field(const std::string& name, V C::*member, const NameList& names) {
    Add(name, member, std::nullopt);
    info_.fields.back().names = &names;
    return *this;
  }

  template <class V, class C>
  requires std::is_base_of_v<C, T> TypeBuilder& Field(const std::string& name, V C::*member) {
    return Add(name, member, std::nullopt);
  }

 private:
  template <class V, class C>
  TypeBuilder& Add(const std::string& name, V C::*member, std::optional<FieldBounds> bounds) {
    static_assert(std::is_base_of_v<Component, C>, "fields are members of a component");
    FieldInfo field;
    field.name = name;
    field.kind = registry_detail::Codec<V>::Kind();
    field.access = std::make_shared<registry_detail::MemberField<V>>(
        static_cast<V Component::*>(member), bounds);
    info_.fields.push_back(std::move(field));
    return *this;
  }

  TypeInfo& info_;
};

class TypeRegistry {
 public:
  static TypeRegistry& Global();

  template <class T>
  void Add(const std::string& name, const std::string& base = "") {
    TypeInfo info;
    info.name = name;
    info.base = base;
    info.create = []() -> std::unique_ptr<Component> { return std::make_unique<T>(); };
    TypeBuilder<T> builder(info);
    if constexpr (requires { T::Describe(builder); }) T::Describe(builder);
    if constexpr (requires(const T& c) {
                    { T::Validate(c) } -> std::convertible_to<std::string>;
                  }) {
      info.validate = [](const Component& c) -> std::string {
        return T::Validate(static_cast<const T&>(c));
      };
    }
    TypeInfo& added = types_[name];
    added = std::move(info);
    index_[added.name] = &added;
  }

  const TypeInfo* Find(const std::string& name) const;
  // The names of every type registered with this base ("Tile": the tile kinds), by name.
  [[nodiscard]] std::vector<std::string> NamesBasedOn(const std::string& base) const;
  // Makes a component of a registered type with its constructor defaults.
  std::unique_ptr<Component> Create(const std::string& name) const;
  // The same for a type already found.
  std::unique_ptr<Component> Create(const TypeInfo& type) const;
  // A new component of the same registered type as original, with constructor defaults.
  std::unique_ptr<Component> CreateLike(const Component& original) const;
  // Copies the level-data fields; references into the copied subtree point at the copies.
  void CopyFields(const Component& from, Component& to, const ObjectMap& map) const;
  // Every type with its fields and their defaults, as indented JSON text.
  [[nodiscard]] std::string Schema() const;

 private:
  std::map<std::string, TypeInfo> types_;  // by name, in the order the schema lists them
  // The same types hashed by name: the level loader looks one up for every component it makes.
  // The keys are the names inside types_, whose entries never move.
  std::unordered_map<std::string_view, const TypeInfo*> index_;
};

}  // namespace dt
