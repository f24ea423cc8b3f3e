/*
 * Turns the text of an input script into a list of ScriptCommand, one for each line that holds a
 * command. ParseInputScript reads line by line: it strips the comment, takes the first word as the
 * verb and lets that verb's branch check and store its arguments. The first bad line stops the
 * parse with a message. ScriptSeed and ScriptBuild then search the finished list for the header
 * values, relying on the checks made while parsing.
 */
#include "app/InputScript.h"

#include <cmath>
#include <sstream>
#include <string_view>

namespace dt {
namespace {

// Takes one word and accepts it only if all of it is a finite number: for "12px" stod uses 2 of 4
// characters, so it fails. *value may have changed even then.
bool ReadNumber(std::istringstream& in, double* value) {
  std::string word;
  if (!(in >> word)) return false;
  try {
    std::size_t used = 0;
    *value = std::stod(word, &used);
    return used == word.size() && std::isfinite(*value);
  } catch (...) {
    return false;
  }
}

// Drops the blanks before the text but keeps those inside and after it.
std::string Rest(std::istringstream& in) {
  std::string rest;
  std::getline(in, rest);
  std::size_t start = rest.find_first_not_of(" \t");
  return start == std::string::npos ? "" : rest.substr(start);
}

}  // namespace

bool ParseInputScript(const std::string& text, std::vector<ScriptCommand>* commands,
                      std::string* error) {
  // An editor may start the file with a UTF-8 byte-order mark; it is no part of the first command.
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  std::istringstream lines(text.starts_with(kByteOrderMark) ? text.substr(kByteOrderMark.size())
                                                            : text);
  std::string raw;
  int number = 0;
  bool acted = false;  // a command other than a header line came before
  while (std::getline(lines, raw)) {
    ++number;
    // Files with CRLF line ends leave a '\r' here, which would otherwise end up in the text of
    // type or build.
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    std::size_t hash = raw.find('#');
    std::string line = raw.substr(0, hash);
    std::istringstream in(line);
    ScriptCommand c;
    c.line = number;
    // Blank and comment-only lines are skipped after being counted, so error messages give the
    // file's own line numbers.
    if (!(in >> c.verb)) continue;
    auto fail = [&](const std::string& what) {
      *error = "line " + std::to_string(number) + ": " + what;
      return false;
    };
    std::string extra;
    const std::string seconds =
        "0 to " + std::to_string(static_cast<long long>(kMaxScriptWaitSeconds));
    if (c.verb == "wait") {
      if (!ReadNumber(in, &c.number) || c.number < 0 || c.number > kMaxScriptWaitSeconds)
        return fail("wait needs seconds, " + seconds);
    } else if (c.verb == "frames") {
      // The floor test turns down fractions such as 2.5; the limit is the longest wait at 60
      // frames a second.
      if (!ReadNumber(in, &c.number) || c.number < 0 || c.number != std::floor(c.number) ||
          c.number > kMaxScriptWaitSeconds * 60)
        return fail("frames needs a whole number, 0 to " +
                    std::to_string(static_cast<long long>(kMaxScriptWaitSeconds * 60)));
    } else if (c.verb == "tap" || c.verb == "down" || c.verb == "up" || c.verb == "move") {
      if (!ReadNumber(in, &c.x) || !ReadNumber(in, &c.y) || std::abs(c.x) > 1e6 ||
          std::abs(c.y) > 1e6)
        return fail(c.verb + " needs X and Y (pixels)");
    } else if (c.verb == "screen") {
      for (double& value : c.bounds)
        if (!ReadNumber(in, &value) || std::abs(value) > 1e6)
          return fail("screen needs MINX MINY MAXX MAXY (reference pixels)");
      if (c.bounds[0] >= c.bounds[2] || c.bounds[1] >= c.bounds[3])
        return fail("screen's minimum must lie below its maximum");
    } else if (c.verb == "click" || c.verb == "print") {
      if (!(in >> c.path)) return fail(c.verb + " needs an object path");
    } else if (c.verb == "type") {
      if (!(in >> c.path)) return fail("type needs an object path and a text");
      c.text = Rest(in);
    } else if (c.verb == "key" || c.verb == "keydown") {
      if (!(in >> c.path)) return fail(c.verb + " needs a key name");
    } else if (c.verb == "seed") {
      if (acted) return fail("seed belongs before the script's first action");
      // Twenty-digit strings compare in the same order as their values, so 18446744073709551616 is
      // refused without being converted. This keeps stoull in ScriptSeed from overflowing.
      if (!(in >> c.text) || c.text.find_first_not_of("0123456789") != std::string::npos ||
          c.text.size() > 20 || (c.text.size() == 20 && c.text > "18446744073709551615"))
        return fail("seed needs a whole number, 0 to 18446744073709551615");
    } else if (c.verb == "build") {
      if (acted) return fail("build belongs before the script's first action");
      c.text = Rest(in);
    } else if (c.verb == "until") {
      if (!(in >> c.path)) return fail("until needs an object path");
      // Seconds to wait when the line gives no limit. The limit is read as a word first, so that a
      // missing one can be told from a malformed one.
      c.number = 30;
      std::string limit;
      if (in >> limit) {
        std::istringstream limitIn(limit);
        if (!ReadNumber(limitIn, &c.number) || c.number < 0 || c.number > kMaxScriptWaitSeconds)
          return fail("until's limit must be seconds, " + seconds);
      }
    } else if (c.verb == "quit") {
    } else {
      return fail("unknown command '" + c.verb + "'");
    }
    // type and build have already taken the rest of their line; for the others a leftover word is
    // an error, as the 30 in "tap 10 20 30".
    if (c.verb != "type" && c.verb != "build" && (in >> extra))
      return fail("unexpected '" + extra + "' after the command");
    acted = acted || (c.verb != "seed" && c.verb != "build");
    // Appends without clearing the list, so after a failure it still holds the commands before the
    // bad line.
    commands->push_back(c);
  }
  return true;
}

// With several seed lines the first one counts.
std::optional<std::uint64_t> ScriptSeed(const std::vector<ScriptCommand>& commands) {
  for (const ScriptCommand& c : commands)
    if (c.verb == "seed") return std::stoull(c.text);
  return std::nullopt;
}

// A build line without text also gives an empty string.
std::string ScriptBuild(const std::vector<ScriptCommand>& commands) {
  for (const ScriptCommand& c : commands)
    if (c.verb == "build") return c.text;
  return {};
}

}  // namespace dt
