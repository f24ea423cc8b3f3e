// dicetrail: the game, its headless runs and its authoring commands.

#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iostream>

#include "app/GameSession.h"
#include "app/GameTypes.h"
#include "app/LevelNames.h"
#include "app/LevelRules.h"
#include "app/OptionChecks.h"
#include "app/Options.h"
#include "app/ReorderTilesCommand.h"
#include "app/SceneDump.h"
#include "app/analysis/AnalyseCommand.h"
#include "platform/DeveloperMode.h"
#include "platform/Engine.h"
#include "platform/LevelLibrary.h"
#include "platform/Log.h"
#include "platform/Trace.h"
#include "platform/TypeRegistry.h"

namespace {

int Schema() {
  std::cout << dt::AllTypes().Schema() << "\n";
  return dt::kExitOk;
}

// Each problem goes to stderr on its own line and any problem makes the exit code kExitError; the
// line with the scene count appears on stdout only for a folder without problems. A folder that
// cannot be loaded ends in the LoadError branch with that error's text.
int Validate(const std::string& folder) {
  try {
    dt::LevelLibrary library(folder, dt::AllTypes());
    // Log lines would otherwise mix with the command's own output, so they stay off stdout while
    // the check runs and come back before the results are printed.
    dt::Log::SetStdout(false);
    auto problems = dt::CheckLevelFolder(library);
    dt::Log::SetStdout(true);
    for (auto& p : problems) std::fprintf(stderr, "%s\n", dt::PrintableText(p).c_str());
    if (!problems.empty()) return dt::kExitError;
    std::printf("%s: %d scenes, all valid\n", folder.c_str(), library.SceneCount());
    return dt::kExitOk;
  } catch (const dt::LoadError& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return dt::kExitError;
  }
}

// A seed: a whole number that fits 64 bits unsigned, digits only.
std::string CheckSeed(std::string& text) {
  std::uint64_t value = 0;
  const char* end = text.data() + text.size();
  // from_chars skips no spaces and accepts no sign for an unsigned type, so " 5", "+5" and "-1"
  // are refused. A number past the 64-bit range sets error, and "12x" parses as 12 but leaves stop
  // at the x, short of end.
  auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || stop != end)
    return "the seed must be a whole number from 0 to 18446744073709551615, not '" + text + "'";
  return "";
}

// An option that names a file or folder: an empty name would quietly mean none at all.
CLI::Validator NonEmpty(const std::string& what) {
  // The lambda keeps its own copy of what, because the validator is called during parsing, long
  // after this function has returned. For CLI11 an empty result means the value passes; other text
  // is the error shown.
  return CLI::Validator(
      [what](std::string& text) -> std::string {
        return text.empty() ? "the name of " + what + " is needed, not ''" : "";
      },
      "PATH");
}

// Whether the log and the trace reached their files whole; a run whose record is cut short (a
// full disk) did not do what it was asked.
int CheckOutputFiles(const dt::Options& options, int code) {
  // One row for each file, so both get the same treatment. The path is a reference into options,
  // which must outlive the table.
  const struct {
    const std::string& path;
    const char* what;
    bool (*flush)(std::string*);
  } outputs[] = {{options.log, "log", &dt::Log::FlushFile},
                 {options.trace, "trace", &dt::Trace::FlushFile}};
  for (const auto& output : outputs) {
    std::string error;
    // An empty path means the file was not asked for; it is tested first, so flush is not called
    // for it.
    if (output.path.empty() || output.flush(&error)) continue;
    std::fprintf(stderr, "dicetrail: cannot write the %s file %s (%s)\n", output.what,
                 output.path.c_str(), error.c_str());
    // A run that already failed keeps its own code, which says more than the general one. When
    // both files fail, both messages are printed and the code is set once.
    if (code == dt::kExitOk) code = dt::kExitError;
  }
  return code;
}

// A save path names a file: an empty one would quietly mean the player's own save, and one that
// ends in a slash names a folder.
std::string CheckSavePath(std::string& text) {
  // The empty test must come first: back() on an empty string is undefined.
  if (text.empty()) return "the save must name a file, not ''";
  if (text.back() == '/') return "the save must name a file, not the folder '" + text + "'";
  return "";
}

// A negative only prints every scene; otherwise just the scene with that build index is built and
// printed.
int DumpScenes(const std::string& folder, int only) {
  try {
    dt::LevelLibrary library(folder, dt::AllTypes());
    // Keeps the log written while scenes are built out of the dump on stdout. Both the normal path
    // and the LoadError path switch it on again.
    dt::Log::SetStdout(false);
    for (int i = 0; i < library.SceneCount(); ++i) {
      if (only >= 0 && i != only) continue;
      std::cout << "scene " << i << " " << library.SceneFiles()[i] << "\n"
                << dt::DumpBuiltScene(library, i);
    }
    dt::Log::SetStdout(true);
    // An index past the end matched nothing in the loop, so it is reported here: with 3 scenes, 0
    // to 2 print a scene and 3 is an error. The value -1 never gets here as an error, as no count
    // is below it.
    if (only >= library.SceneCount()) {
      std::fprintf(stderr, "dicetrail: there is no scene with build index %d\n", only);
      return dt::kExitError;
    }
    return dt::kExitOk;
  } catch (const dt::LoadError& e) {
    dt::Log::SetStdout(true);
    std::fprintf(stderr, "%s\n", e.what());
    return dt::kExitError;
  }
}

}  // namespace

// Options and subcommands are all declared first, then parsed once. A subcommand does its work and
// returns its exit code; without one the game session runs.
int main(int argc, char** argv) {
  CLI::App app{"dicetrail - a dice board game"};
  dt::Options options;
  // Parsed apart from options, so that options.seed is changed only when the user gave a seed.
  std::uint64_t seed = 0;
  app.add_flag("--headless", options.headless, "No window; a virtual clock of 1/60 s per frame");
  app.add_option("--levels", options.levels, "Level folder (holds build.json)")
      ->check(NonEmpty("a level folder"));
  app.add_option("--save", options.save, "Progress store file (default: the user's data directory)")
      ->check(CLI::Validator(CheckSavePath, "FILE"));
  // The option itself is kept because the value cannot tell whether it was given: 0 is a valid
  // seed.
  auto* seedOption = app.add_option("--seed", seed, "Seed of the random generator")
                         ->check(CLI::Validator(CheckSeed, "UINT64"));
  app.add_option("--input", options.input, "Input script to play")
      ->check(NonEmpty("an input script"));
  app.add_option("--record", options.record,
                 "Write the play to this file as an input script (its taps, keys and texts by "
                 "frame, the seed and the build); the game runs on the fixed 1/60 s step")
      ->check(NonEmpty("a recording file"));
  app.add_option("--log", options.log, "Also write the debug log to this file")
      ->check(NonEmpty("a log file"));
  app.add_option("--trace", options.trace, "Write JSON lines of what the platform did")
      ->check(NonEmpty("a trace file"));
  app.add_option("--max-seconds", options.maxSeconds, "Stop after this much game clock")
      ->check(dt::FiniteRange(0, 1e9));
  app.add_option("--analytics-url", options.analyticsUrl,
                 "Analytics collector (https:// or http://host[:port]/path)");
  app.add_flag("--no-analytics", options.noAnalytics, "Run without an analytics client");
  app.add_flag("--social-fail", options.socialFail, "Make the social SDK's start-up fail");
  app.add_option("--screenshot", options.screenshot, "Write the last frame as a PNG (window runs)");
  app.add_option("--autoplay", options.autoplay,
                 "Let the bot play this many levels (headless unless --window)")
      ->check(CLI::NonNegativeNumber);
  app.add_option("--bot-skill", options.botSkill, "How well the bot times the meter, 0 to 1")
      ->check(dt::FiniteRange(0, 1));
  app.add_flag("--window", options.window, "With --autoplay: play in the window");
  app.add_flag("--dev", options.dev,
               "Show the developer controls (typed moves, GO, the V key); an input script and "
               "the bot turn them on by themselves");
  app.add_flag("--hide-dev", options.hideDev,
               "Keep the developer controls usable by a script or the bot but do not draw them");
  app.add_option("--width", options.width, "Window width")->check(CLI::PositiveNumber);
  app.add_option("--height", options.height, "Window height")->check(CLI::PositiveNumber);
  app.add_option("--fps", options.maxFps,
                 "Window frames per second at most (default: the display's rate; 0: no limit)")
      ->check(CLI::NonNegativeNumber);

  // CLI11 holds references to the variables bound here and below and fills them during parse, so
  // they have to live in main, not in a narrower scope.
  std::string validateFolder;
  auto* schema = app.add_subcommand("schema", "Print every component type with its fields as JSON");
  auto* validate = app.add_subcommand("validate", "Check a level folder");
  validate->add_option("DIR", validateFolder, "Level folder")->required();

  std::string reorderFile;
  auto* reorder = app.add_subcommand("reorder-tiles",
                                     "Lay a level file's track straight along z, one unit apart");
  reorder->add_option("FILE", reorderFile, "Level scene file")->required();

  std::string dumpFolder;
  // Stands for every scene. The check on --scene refuses negative numbers, so a user cannot type
  // this value.
  int dumpScene = -1;
  auto* dump = app.add_subcommand(
      "dump-scene", "Print each built scene: objects, poses, components, fields, references");
  dump->add_option("DIR", dumpFolder, "Level folder")->required();
  dump->add_option("--scene", dumpScene, "Only this build index")->check(CLI::NonNegativeNumber);

  // Has to come before parse, or the commands it adds would be unknown there. The returned object
  // is asked after parsing whether one of them was chosen.
  const dt::LevelCommands levelCommands = dt::AddLevelCommands(app);

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // CLI11 reports a request for help as an exception too: exit prints the help and returns 0.
    // For a real mistake it prints the message, and its various codes are folded into kExitUsage.
    int code = app.exit(e);
    return code == 0 ? dt::kExitOk : dt::kExitUsage;
  }
  // A subcommand converts to true when it appeared on the command line.
  if (*schema) return Schema();
  if (*validate) return Validate(validateFolder);
  if (*reorder) return dt::ReorderTilesInFile(reorderFile);
  if (*dump) return DumpScenes(dumpFolder, dumpScene);
  // Any code from 0 up is the result of a level command and ends the program; a negative one lets
  // the start go on to the game.
  if (int code = levelCommands.Run(); code >= 0) return code;
  // True when --seed was on the command line; otherwise options.seed keeps the value it had.
  if (*seedOption) options.seed = seed;
  // The first argument turns the developer controls on, the second says whether they are drawn.
  // With --autoplay 2 --hide-dev the call is Set(true, false): the bot can use controls that
  // nobody sees.
  dt::DeveloperMode::Set(options.dev || !options.input.empty() || options.autoplay > 0,
                         !options.hideDev);
  dt::GameSession session(options);
  // The argument is evaluated first, so the run is over before the log and trace files are flushed
  // and checked, and its exit code passes through that check.
  return CheckOutputFiles(options, session.Run());
}
