#pragma once
// An input script: a person's actions in time, one command a line ('#' starts a comment).
//   wait S | frames N | tap X Y | click PATH | type PATH TEXT | key NAME | until PATH [S] |
//   print PATH | quit
// Coordinates are pixels of the 720x1280 portrait screen, origin top left.

#include <string>
#include <vector>

namespace dt {

struct ScriptCommand {
  int line = 0;
  std::string verb;
  std::string path;   // click, type, until, print; the key name for key
  std::string text;   // type
  double number = 0;  // wait seconds, frames count, until limit
  double x = 0, y = 0;
};

// The longest wait a script may ask for, in seconds of game time (wait, frames, until): longer
// than any run, and short enough that its count of frames is a whole number in range.
inline constexpr double kMaxScriptWaitSeconds = 1e9;

// Parses the whole script; returns false with *error naming the line on a malformed command.
bool ParseInputScript(const std::string& text, std::vector<ScriptCommand>* commands,
                      std::string* error);

}  // namespace dt
