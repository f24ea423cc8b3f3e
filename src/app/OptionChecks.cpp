/*
 * Builds CLI11 validators that parse the whole option text with std::from_chars and leave it
 * unchanged. An empty result accepts the value; otherwise it is the message shown.
 */
#include "app/OptionChecks.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <string>

namespace dt {

CLI::Validator FiniteRange(double low, double high) {
  return CLI::Validator(
      [low, high](std::string& text) -> std::string {
        double value = 0;
        const char* end = text.data() + text.size();
        auto [stop, error] = std::from_chars(text.data(), end, value);
        // "5x" parses as 5 but stops before the end. from_chars also reads "nan" and "inf", hence
        // the isfinite test.
        if (error != std::errc() || stop != end || !std::isfinite(value) || value < low ||
            value > high) {
          return fmt::format("a number from {} to {} is needed, not '{}'", low, high, text);
        }
        return "";
      },
      "NUMBER");
}

CLI::Validator WholeRange(long long low, long long high) {
  return CLI::Validator(
      [low, high](std::string& text) -> std::string {
        long long value = 0;
        // from_chars takes no leading plus, so "+5" is parsed from its second character.
        const char* begin = text.data() + (text.starts_with('+') ? 1 : 0);
        const char* end = text.data() + text.size();
        auto [stop, error] = std::from_chars(begin, end, value);
        if (text.empty() || error != std::errc() || stop != end || value < low || value > high) {
          return fmt::format("a whole number from {} to {} is needed, not '{}'", low, high, text);
        }
        return "";
      },
      "INT");
}

}  // namespace dt
