/*
 * Turns a JSON document into level file text by hand: FormatLevelFile sets the outer line breaks
 * and hands each value to AppendInline, which recurses through it without adding a break.
 */
#include "app/LevelFileFormat.h"

namespace dt {
namespace {

using nlohmann::ordered_json;

void AppendInline(const ordered_json& value, std::string& out) {
  if (value.is_object()) {
    out += '{';
    bool first = true;
    for (auto it = value.begin(); it != value.end(); ++it) {
      if (!first) out += ", ";
      first = false;
      // Goes through dump() so that quotes, backslashes and control characters in a key come out
      // escaped.
      out += ordered_json(it.key()).dump();
      out += ": ";
      AppendInline(it.value(), out);
    }
    out += '}';
  } else if (value.is_array()) {
    out += '[';
    for (std::size_t i = 0; i < value.size(); ++i) {
      if (i > 0) out += ", ";
      AppendInline(value[i], out);
    }
    out += ']';
  } else {
    out += value.dump();
  }
}

}  // namespace

std::string FormatLevelFile(const ordered_json& document) {
  if (!document.is_object()) {
    std::string out;
    AppendInline(document, out);
    return out + "\n";
  }
  std::string out = "{\n";
  bool first = true;
  for (auto it = document.begin(); it != document.end(); ++it) {
    if (!first) out += ",\n";
    first = false;
    out += "  " + ordered_json(it.key()).dump() + ": ";
    const ordered_json& value = it.value();
    // An empty list, or an "objects" value that is no list, goes inline below, so it stays on the
    // key's line.
    if (it.key() == "objects" && value.is_array() && !value.empty()) {
      out += "[\n";
      for (std::size_t i = 0; i < value.size(); ++i) {
        out += "    ";
        AppendInline(value[i], out);
        out += i + 1 < value.size() ? ",\n" : "\n";
      }
      out += "  ]";
    } else {
      AppendInline(value, out);
    }
  }
  return out + "\n}\n";
}

}  // namespace dt
