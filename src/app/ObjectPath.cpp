/*
 * Resolves a text in two steps. It is first parsed as a component selector, which counts only if
 * the whole text fits the syntax and the registry knows the type; otherwise it is looked up as a
 * path of object names. A registered type name therefore wins over a root object of the same name.
 * Each null result comes with a reason in *why, which must point to a string.
 */
#include "app/ObjectPath.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/TypeRegistry.h"

namespace dt {
namespace {

// A component selector: Type, Type[i], Type.field or Type[i].field.
struct Selector {
  std::string type;
  // Unset means the first component, and -1 stands for a number too large for an int. The text
  // beside it serves the error message.
  std::optional<int> index;
  std::string indexText;
  std::string field;
};

bool IsNameStart(char c) {
  // The cast matters: a negative char passed to the character functions is undefined behaviour.
  return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}

bool IsNameChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// Reads a name at the front of text; empty when there is none.
std::string_view TakeName(std::string_view& text) {
  if (text.empty() || !IsNameStart(text.front())) return {};
  std::size_t end = 1;
  while (end < text.size() && IsNameChar(text[end])) ++end;
  std::string_view name = text.substr(0, end);
  text.remove_prefix(end);
  return name;
}

// Parses a selector by hand: it runs in one pass over the text, whatever its length. An index
// beyond the int range gives an index no scene reaches.
std::optional<Selector> ParseSelector(std::string_view text) {
  Selector selector;
  std::string_view type = TakeName(text);
  if (type.empty()) return std::nullopt;
  selector.type = type;
  if (!text.empty() && text.front() == '[') {
    std::size_t close = text.find(']');
    // A bracket closing at position 1 is "[]", an index without digits.
    if (close == std::string_view::npos || close == 1) return std::nullopt;
    std::string_view digits = text.substr(1, close - 1);
    long long value = 0;
    for (char c : digits) {
      if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
      // Capped at 2147483648, one above the largest int. However many digits follow, the next step
      // stays near ten times that, well within a long long.
      value = std::min<long long>(value * 10 + (c - '0'), 1LL << 31);
    }
    if (value <= INT32_MAX) {
      selector.index = static_cast<int>(value);
      selector.indexText = std::to_string(value);
    } else {
      selector.index = -1;
      selector.indexText = "beyond the int range";
    }
    text.remove_prefix(close + 1);
  }
  if (!text.empty() && text.front() == '.') {
    text.remove_prefix(1);
    std::string_view field = TakeName(text);
    if (field.empty()) return std::nullopt;
    selector.field = field;
  }
  // Leftover text means this is no selector: "Root/Child" stops at the slash and goes on to the
  // path lookup.
  if (!text.empty()) return std::nullopt;
  return selector;
}

}  // namespace

GameObject* FindObjectByPath(const Scene& scene, const TypeRegistry& registry,
                             const std::string& path, std::string* why) {
  std::optional<Selector> selector = ParseSelector(path);
  if (selector && registry.Find(selector->type)) {
    const std::string& type = selector->type;
    const int index = selector->index.value_or(0);
    int seen = 0;
    const Component* component = nullptr;
    for (Component* c : scene.AllComponents()) {
      if (c->TypeName() != type) {
        // A derived type counts as its base (BanditTile is a Tile).
        const TypeInfo* info = registry.Find(c->TypeName());
        // Looks one step up only: a type whose base in turn derives from the wanted type does not
        // match.
        if (!info || info->base != type) continue;
      }
      // Counts matches from zero, so index 2 takes the third. A negative index matches nothing and
      // ends in the message below.
      if (index >= 0 && seen++ == index) {
        component = c;
        break;
      }
    }
    if (!component) {
      *why = "the scene has no " + type + (selector->index ? " number " + selector->indexText : "");
      return nullptr;
    }
    if (selector->field.empty()) return &component->gameObject();
    // Looked up on the component's own type, not the one asked for, so a selector with a base type
    // can reach a field of the derived type. The lookup of the type cannot fail here, as both ways
    // of matching above require a registered type.
    const FieldInfo* field = registry.Find(component->TypeName())->FindField(selector->field);
    if (!field) {
      *why = type + " has no field " + selector->field;
      return nullptr;
    }
    if (!field->IsReference()) {
      *why = type + "." + field->name + " is not a reference to an object";
      return nullptr;
    }
    GameObject* target = field->Target(*component);
    if (!target) *why = type + "." + field->name + " refers to nothing";
    return target;
  }
  GameObject* object = scene.FindByPath(path);
  if (!object) *why = "no object at '" + path + "'";
  return object;
}

}  // namespace dt
