#pragma once
// What the command line asks for.

#include <cstdint>
#include <optional>
#include <string>

namespace dt {

struct Options {
  bool headless = false;
  std::string levels;  // level folder
  std::string save;    // store file; empty: the user's data directory
  std::optional<std::uint64_t> seed;
  std::string input;   // input script
  std::string record;  // the play is written here as an input script
  std::string log;
  std::string trace;
  double maxSeconds = 0;  // game clock limit; 0: none
  std::string analyticsUrl;
  bool noAnalytics = false;
  bool socialFail = false;
  std::string screenshot;
  int autoplay = 0;  // levels for the bot to play; 0: no bot
  float botSkill = 0.8f;
  bool window = false;   // autoplay in the window instead of headless
  bool dev = false;      // developer controls shown
  bool hideDev = false;  // developer controls usable by a script or the bot, not drawn
  int width = 720;
  int height = 1280;
  std::optional<int> maxFps;  // window frames per second at most; 0: none; unset: the display's
};

// Exit codes of the program.
enum ExitCode { kExitOk = 0, kExitError = 1, kExitUsage = 2, kExitScriptFailed = 3 };

std::string DefaultLevelsFolder();
std::string DefaultSavePath();

}  // namespace dt
