#pragma once
// An input script: a person's actions in time, one command a line ('#' starts a comment).
//   wait S | frames N | tap X Y | click PATH | type PATH TEXT | key NAME | until PATH [S] |
//   print PATH | quit
//   down X Y | up X Y | move X Y | keydown NAME: one event of the next frame (a recording's
//   presses, releases and drags, kept apart as they happened), delivered by the next command
//   that advances frames
//   screen MINX MINY MAXX MAXY: from the next frame on, the part of the reference plane the
//   screen shows (a recording's window or page shape; y up, as Screen counts)
//   seed N | build TEXT: header lines, before any other command (the recording's seed, used
//   when the command line gives none, and the build it was recorded with)
// Coordinates are pixels of the 720x1280 portrait screen, origin top left.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace dt {

struct ScriptCommand {
  int line = 0;
  std::string verb;
  std::string path;   // click, type, until, print; the key name for key
  std::string text;   // type; the seed's digits; the build
  double number = 0;  // wait seconds, frames count, until limit
  double x = 0, y = 0;
  double bounds[4] = {0, 0, 0, 0};  // screen
};

// The longest wait a script may ask for, in seconds of game time (wait, frames, until): longer
// than any run, and short enough that its count of frames is a whole number in range.
inline constexpr double kMaxScriptWaitSeconds = 1e9;

// Parses the whole script; returns false with *error naming the line on a malformed command.
bool ParseInputScript(const std::string& text, std::vector<ScriptCommand>* commands,
                      std::string* error);

// The seed a script's header names, if any.
std::optional<std::uint64_t> ScriptSeed(const std::vector<ScriptCommand>& commands);
// The build a script's header names, or empty.
std::string ScriptBuild(const std::vector<ScriptCommand>& commands);

}  // namespace dt
