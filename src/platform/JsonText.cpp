#include "platform/JsonText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <system_error>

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

// A quick parser for the plain JSON that level files are: ASCII text whose strings have no \u
// escapes. It builds the very values nlohmann's parser builds (an integer without sign as
// unsigned, with a minus sign as signed, one that does not fit as a double; the last of twice
// given keys wins) at a fraction of its cost, which matters at start, when every level file is
// read. It refuses anything else, valid or not, and the caller then parses with nlohmann, whose
// messages say what is wrong and where.
class PlainParser {
 public:
  explicit PlainParser(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {}

  bool Document(nlohmann::json& out) {
    SkipSpace();
    if (!Value(out, 0)) return false;
    SkipSpace();
    return p_ == end_;
  }

 private:
  // Deeper documents are left to nlohmann's parser, which does not recurse.
  static constexpr int kMaxDepth = 256;

  void SkipSpace() {
    while (p_ < end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
  }

  bool Value(nlohmann::json& out, int depth) {
    if (p_ == end_) return false;
    switch (*p_) {
      case '{':
        return Object(out, depth);
      case '[':
        return Array(out, depth);
      case '"': {
        std::string text;
        if (!String(text)) return false;
        out = std::move(text);
        return true;
      }
      case 't':
        return Word("true", nlohmann::json(true), out);
      case 'f':
        return Word("false", nlohmann::json(false), out);
      case 'n':
        return Word("null", nlohmann::json(nullptr), out);
      default:
        return Number(out);
    }
  }

  bool Word(std::string_view word, nlohmann::json value, nlohmann::json& out) {
    if (static_cast<std::size_t>(end_ - p_) < word.size() ||
        std::string_view(p_, word.size()) != word)
      return false;
    p_ += word.size();
    out = std::move(value);
    return true;
  }

  bool Object(nlohmann::json& out, int depth) {
    if (depth >= kMaxDepth) return false;
    ++p_;
    out = nlohmann::json::object();
    auto& object = *out.get_ptr<nlohmann::json::object_t*>();
    SkipSpace();
    if (p_ < end_ && *p_ == '}') {
      ++p_;
      return true;
    }
    for (;;) {
      SkipSpace();
      std::string key;
      if (p_ == end_ || *p_ != '"' || !String(key)) return false;
      SkipSpace();
      if (p_ == end_ || *p_ != ':') return false;
      ++p_;
      SkipSpace();
      if (!Value(object[std::move(key)], depth + 1)) return false;
      SkipSpace();
      if (p_ == end_) return false;
      if (*p_ == '}') {
        ++p_;
        return true;
      }
      if (*p_++ != ',') return false;
    }
  }

  bool Array(nlohmann::json& out, int depth) {
    if (depth >= kMaxDepth) return false;
    ++p_;
    out = nlohmann::json::array();
    auto& array = *out.get_ptr<nlohmann::json::array_t*>();
    SkipSpace();
    if (p_ < end_ && *p_ == ']') {
      ++p_;
      return true;
    }
    for (;;) {
      SkipSpace();
      if (!Value(array.emplace_back(), depth + 1)) return false;
      SkipSpace();
      if (p_ == end_) return false;
      if (*p_ == ']') {
        ++p_;
        return true;
      }
      if (*p_++ != ',') return false;
    }
  }

  static bool Plain(unsigned char c) { return c >= 0x20 && c < 0x80; }

  bool String(std::string& text) {
    ++p_;
    const char* start = p_;
    while (p_ < end_ && *p_ != '"' && *p_ != '\\' && Plain(static_cast<unsigned char>(*p_))) ++p_;
    text.assign(start, p_);
    while (p_ < end_) {
      const char c = *p_++;
      if (c == '"') return true;
      if (!Plain(static_cast<unsigned char>(c))) return false;
      if (c != '\\') {
        text += c;
        continue;
      }
      if (p_ == end_) return false;
      switch (*p_++) {
        case '"':
          text += '"';
          break;
        case '\\':
          text += '\\';
          break;
        case '/':
          text += '/';
          break;
        case 'b':
          text += '\b';
          break;
        case 'f':
          text += '\f';
          break;
        case 'n':
          text += '\n';
          break;
        case 'r':
          text += '\r';
          break;
        case 't':
          text += '\t';
          break;
        default:
          return false;  // \u and anything else: nlohmann's parser decides
      }
    }
    return false;
  }

  static bool Digit(char c) { return c >= '0' && c <= '9'; }

  // -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
  bool Number(nlohmann::json& out) {
    const char* start = p_;
    if (p_ < end_ && *p_ == '-') ++p_;
    if (p_ == end_ || !Digit(*p_)) return false;
    if (*p_ == '0') {
      ++p_;
    } else {
      while (p_ < end_ && Digit(*p_)) ++p_;
    }
    bool integer = true;
    if (p_ < end_ && *p_ == '.') {
      integer = false;
      ++p_;
      if (p_ == end_ || !Digit(*p_)) return false;
      while (p_ < end_ && Digit(*p_)) ++p_;
    }
    if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
      integer = false;
      ++p_;
      if (p_ < end_ && (*p_ == '+' || *p_ == '-')) ++p_;
      if (p_ == end_ || !Digit(*p_)) return false;
      while (p_ < end_ && Digit(*p_)) ++p_;
    }
    if (integer) {
      if (*start == '-') {
        std::int64_t value = 0;
        if (std::from_chars(start, p_, value).ec == std::errc()) {
          out = value;
          return true;
        }
      } else {
        std::uint64_t value = 0;
        if (std::from_chars(start, p_, value).ec == std::errc()) {
          out = value;
          return true;
        }
      }
    }
    // A fraction, an exponent, or an integer too large: a double, as nlohmann reads it; one
    // too large for a double is nlohmann's to report.
#if defined(__cpp_lib_to_chars)
    double value = 0;
    const auto [end, ec] = std::from_chars(start, p_, value);
    if (ec != std::errc() || end != p_ || !std::isfinite(value)) return false;
    out = value;
    return true;
#else
    return false;  // a library without from_chars for doubles: nlohmann's parser reads it
#endif
  }

  const char* p_;
  const char* end_;
};

}  // namespace

nlohmann::json ParseJson(std::string_view text, std::string& error) {
  error.clear();
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
    text.remove_prefix(kByteOrderMark.size());
  }
  nlohmann::json plain;
  if (PlainParser(text).Document(plain)) return plain;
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
