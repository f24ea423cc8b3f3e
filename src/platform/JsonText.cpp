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

// Finds where a parse that the DOM parser gave up on without a position (a number too large for
// a double, say) stopped: the same parse again through a SAX handler, which is handed the
// position with the error.
class ErrorPosition : public nlohmann::json_sax<nlohmann::json> {
 public:
  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override { return true; }
  bool key(string_t&) override { return true; }
  bool end_object() override { return true; }
  bool start_array(std::size_t) override { return true; }
  bool end_array() override { return true; }
  bool parse_error(std::size_t position, const std::string& token,
                   const nlohmann::detail::exception&) override {
    // position counts the bytes read, the token included.
    offset = position >= token.size() ? position - token.size() : 0;
    found = true;
    return false;
  }

  std::size_t offset = 0;
  bool found = false;
};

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
    // A number too large for any type, and the like: the parser gives no position.
    std::string what = e.what();
    const std::size_t detail = what.find("] ");
    if (detail != std::string::npos) what = what.substr(detail + 2);
    ErrorPosition position;
    (void)nlohmann::json::sax_parse(text.begin(), text.end(), &position);
    error = position.found ? Where(text, position.offset) + ": " + what : what;
    return nlohmann::json(nlohmann::json::value_t::discarded);
  }
}

}  // namespace dt
