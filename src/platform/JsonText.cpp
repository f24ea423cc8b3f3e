#include "platform/JsonText.h"

#include <algorithm>

namespace dt {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Line and column (both from 1) of the byte at offset.
std::string Where(std::string_view text, std::size_t offset) {
  offset = std::min(offset, text.size());
  std::size_t line = 1;
  std::size_t lineStart = 0;
  for (std::size_t i = 0; i < offset; ++i) {
    if (text[i] == '\n') {
      ++line;
      lineStart = i + 1;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(offset - lineStart + 1);
}

}  // namespace

nlohmann::json ParseJson(std::string_view text, std::string& error) {
  error.clear();
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
    text.remove_prefix(kByteOrderMark.size());
  }
  try {
    return nlohmann::json::parse(text.begin(), text.end());
  } catch (const nlohmann::json::parse_error& e) {
    // byte counts from 1 and names the character the parser stopped at.
    std::string what = e.what();
    const std::size_t detail = what.find(": ");
    if (detail != std::string::npos) what = what.substr(detail + 2);
    error = Where(text, e.byte > 0 ? e.byte - 1 : 0) + ": " + what;
    return nlohmann::json(nlohmann::json::value_t::discarded);
  } catch (const nlohmann::json::exception& e) {
    // A number too large for any type, and the like: no position is known.
    error = e.what();
    return nlohmann::json(nlohmann::json::value_t::discarded);
  }
}

}  // namespace dt
