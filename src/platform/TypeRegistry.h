#pragma once
// The registry of component types that level files may name: each type registers its fields
// once, under their level-data names, and the registry can then make a component, set a field
// from a level-file value (through FieldReader; the JSON side lives in the loader), describe the
// schema with the constructor defaults (through FieldWriter) and copy a component for a template
// copy. No JSON here: the component headers that include this stay light.
//
// A component type opts in with a static member function
//   static void Describe(dt::TypeBuilder<MyComponent>& type) { type.Field("_speed",
//   &MyComponent::_speed); }
// and one line in the game's type list: registry.Add<MyComponent>("MyComponent").
// A type whose fields must agree with each other or lie in a range adds
//   static std::string Validate(const MyComponent& c);  // "" or "field 'MyComponent._x': ..."
// which the level loader calls once every field of the file is set.

#include <fmt/format.h>

#include <concepts>
#include <functional>
#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/MathUtil.h"
#include "platform/Ref.h"

namespace dt {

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

// Every number a level file sets lies within this magnitude: far beyond any amount, price,
// health, size or position a level needs, and small enough that sums of them stay in range.
inline constexpr double kMaxLevelNumber = 1'000'000;

// Bounds one field tighter than kMaxLevelNumber (a duration, a size); each component of a vector.
struct FieldBounds {
  double min;
  double max;
};
// Marks a reference field that a level must set: the loader refuses a component that leaves it
// empty.
struct RequiredField {};
inline constexpr RequiredField kRequired{};

// A wait or an animation a level sets: the game waits for it, so it must end.
inline constexpr FieldBounds kDurationBounds{0, 60};
// A widget's width and height in reference pixels.
inline constexpr FieldBounds kWidgetSizeBounds{0, 10000};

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

// Throws when a number (or a vector's component) lies outside bounds.
template <class V>
void CheckBounds(const V& value, const FieldBounds& bounds) {
  auto check = [&](double v) {
    if (v < bounds.min || v > bounds.max)
      throw FieldError(fmt::format("{} is outside {} to {}", v, bounds.min, bounds.max));
  };
  if constexpr (std::is_arithmetic_v<V>) {
    check(static_cast<double>(value));
  } else if constexpr (requires { value.length(); }) {
    for (int i = 0; i < value.length(); ++i) check(static_cast<double>(value[i]));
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

struct FieldInfo {
  std::string name;
  std::string kind;
  // Writes the constructor default.
  std::function<void(FieldWriter&)> writeDefault;
  std::function<void(Component&, const FieldReader&, const RefResolver&)> read;
  std::function<void(const Component&, Component&, const ObjectMap&)> copy;
  // The value now held, as level data would write it (a reference as the target's id).
  std::function<void(const Component&, FieldWriter&)> write;
  // For a reference field: the object it refers to now (null when empty); absent otherwise.
  std::function<GameObject*(const Component&)> target;
  bool required = false;
};

struct TypeInfo {
  std::string name;
  std::string base;
  std::vector<FieldInfo> fields;
  std::function<std::unique_ptr<Component>()> create;
  // Checks a component whose fields are all set: "" when it is sound, otherwise a message
  // "field 'Type._field': what is wrong". Empty for types without a check.
  std::function<std::string(const Component&)> validate;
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
    Field(name, member);
    info_.fields.back().read = [member, bounds](Component& c, const FieldReader& j,
                                                const RefResolver& r) {
      V value = registry_detail::Codec<V>::Read(j, r);
      registry_detail::CheckBounds(value, bounds);
      static_cast<T&>(c).*member = value;
    };
    return *this;
  }

  // A reference field the level must set.
  template <class V, class C>
  requires std::is_base_of_v<C, T> && registry_detail::IsRef<V>::value TypeBuilder& Field(
      const std::string& name, V C::*member, RequiredField) {
    Field(name, member);
    info_.fields.back().required = true;
    return *this;
  }

  template <class V, class C>
  requires std::is_base_of_v<C, T> TypeBuilder& Field(const std::string& name, V C::*member) {
    using Codec = registry_detail::Codec<V>;
    FieldInfo field;
    field.name = name;
    field.kind = Codec::Kind();
    field.writeDefault = [member](FieldWriter& w) {
      T defaults;
      Codec::Write(w, defaults.*member);
    };
    field.read = [member](Component& c, const FieldReader& r, const RefResolver& resolver) {
      static_cast<T&>(c).*member = Codec::Read(r, resolver);
    };
    field.write = [member](const Component& c, FieldWriter& w) {
      Codec::Write(w, static_cast<const T&>(c).*member);
    };
    field.copy = [member](const Component& from, Component& to, const ObjectMap& map) {
      static_cast<T&>(to).*member =
          registry_detail::Remap(static_cast<const T&>(from).*member, map);
    };
    if constexpr (registry_detail::IsRef<V>::value) {
      field.target = [member](const Component& c) -> GameObject* {
        auto* target = (static_cast<const T&>(c).*member).Get();
        if (!target) return nullptr;
        if constexpr (std::is_same_v<typename registry_detail::IsRef<V>::Target, GameObject>) {
          return target;
        } else {
          return &target->gameObject();
        }
      };
    }
    info_.fields.push_back(std::move(field));
    return *this;
  }

 private:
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
    info.create = [] { return std::make_unique<T>(); };
    TypeBuilder<T> builder(info);
    if constexpr (requires { T::Describe(builder); }) T::Describe(builder);
    if constexpr (requires(const T& c) {
                    { T::Validate(c) } -> std::convertible_to<std::string>;
                  }) {
      info.validate = [](const Component& c) -> std::string {
        return T::Validate(static_cast<const T&>(c));
      };
    }
    types_[name] = std::move(info);
  }

  const TypeInfo* Find(const std::string& name) const;
  // Makes a component of a registered type with its constructor defaults.
  std::unique_ptr<Component> Create(const std::string& name) const;
  // A new component of the same registered type as original, with constructor defaults.
  std::unique_ptr<Component> CreateLike(const Component& original) const;
  // Copies the level-data fields; references into the copied subtree point at the copies.
  void CopyFields(const Component& from, Component& to, const ObjectMap& map) const;
  // Every type with its fields and their defaults, as indented JSON text.
  [[nodiscard]] std::string Schema() const;

 private:
  std::map<std::string, TypeInfo> types_;
};

}  // namespace dt
