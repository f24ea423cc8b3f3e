// dicetrail: the game, its headless runs and its authoring commands.

#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iostream>

#include "app/GameSession.h"
#include "app/GameTypes.h"
#include "app/LevelRules.h"
#include "app/Options.h"
#include "app/ReorderTilesCommand.h"
#include "app/SceneDump.h"
#include "app/analysis/AnalyseCommand.h"
#include "platform/DeveloperMode.h"
#include "platform/LevelLibrary.h"
#include "platform/Log.h"
#include "platform/TypeRegistry.h"

namespace {

int Schema() {
  std::cout << dt::AllTypes().Schema() << "\n";
  return dt::kExitOk;
}

int Validate(const std::string& folder) {
  try {
    dt::LevelLibrary library(folder, dt::AllTypes());
    dt::Log::SetStdout(false);
    auto problems = dt::CheckLevelFolder(library);
    dt::Log::SetStdout(true);
    for (auto& p : problems) std::fprintf(stderr, "%s\n", p.c_str());
    if (!problems.empty()) return dt::kExitError;
    std::printf("%s: %d scenes, all valid\n", folder.c_str(), library.SceneCount());
    return dt::kExitOk;
  } catch (const dt::LoadError& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return dt::kExitError;
  }
}

// A number a flag may take: finite (no nan, no inf) and within [low, high].
CLI::Validator FiniteRange(double low, double high) {
  return CLI::Validator(
      [low, high](std::string& text) -> std::string {
        double value = 0;
        const char* end = text.data() + text.size();
        auto [stop, error] = std::from_chars(text.data(), end, value);
        if (error != std::errc() || stop != end || !std::isfinite(value) || value < low ||
            value > high) {
          return "a number from " + fmt::format("{}", low) + " to " + fmt::format("{}", high) +
                 " is needed, not '" + text + "'";
        }
        return "";
      },
      "NUMBER");
}

// A seed: a whole number that fits 64 bits unsigned, digits only.
std::string CheckSeed(std::string& text) {
  std::uint64_t value = 0;
  const char* end = text.data() + text.size();
  auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || stop != end)
    return "the seed must be a whole number from 0 to 18446744073709551615, not '" + text + "'";
  return "";
}

int DumpScenes(const std::string& folder, int only) {
  try {
    dt::LevelLibrary library(folder, dt::AllTypes());
    dt::Log::SetStdout(false);
    for (int i = 0; i < library.SceneCount(); ++i) {
      if (only >= 0 && i != only) continue;
      std::cout << "scene " << i << " " << library.SceneFiles()[i] << "\n"
                << dt::DumpBuiltScene(library, i);
    }
    dt::Log::SetStdout(true);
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

int main(int argc, char** argv) {
  CLI::App app{"dicetrail - a dice board game"};
  dt::Options options;
  std::uint64_t seed = 0;
  app.add_flag("--headless", options.headless, "No window; a virtual clock of 1/60 s per frame");
  app.add_option("--levels", options.levels, "Level folder (holds build.json)");
  app.add_option("--save", options.save,
                 "Progress store file (default: the user's data directory)");
  auto* seedOption = app.add_option("--seed", seed, "Seed of the random generator")
                         ->check(CLI::Validator(CheckSeed, "UINT64"));
  app.add_option("--input", options.input, "Input script to play");
  app.add_option("--log", options.log, "Also write the debug log to this file");
  app.add_option("--trace", options.trace, "Write JSON lines of what the platform did");
  app.add_option("--max-seconds", options.maxSeconds, "Stop after this much game clock")
      ->check(FiniteRange(0, 1e9));
  app.add_option("--analytics-url", options.analyticsUrl,
                 "Analytics collector (https:// or http://host[:port]/path)");
  app.add_flag("--no-analytics", options.noAnalytics, "Run without an analytics client");
  app.add_flag("--social-fail", options.socialFail, "Make the social SDK's start-up fail");
  app.add_option("--screenshot", options.screenshot, "Write the last frame as a PNG (window runs)");
  app.add_option("--autoplay", options.autoplay,
                 "Let the bot play this many levels (headless unless --window)")
      ->check(CLI::NonNegativeNumber);
  app.add_option("--bot-skill", options.botSkill, "How well the bot times the meter, 0 to 1")
      ->check(FiniteRange(0, 1));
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

  std::string validateFolder;
  auto* schema = app.add_subcommand("schema", "Print every component type with its fields as JSON");
  auto* validate = app.add_subcommand("validate", "Check a level folder");
  validate->add_option("DIR", validateFolder, "Level folder")->required();

  std::string reorderFile;
  auto* reorder = app.add_subcommand("reorder-tiles",
                                     "Lay a level file's track straight along z, one unit apart");
  reorder->add_option("FILE", reorderFile, "Level scene file")->required();

  std::string dumpFolder;
  int dumpScene = -1;
  auto* dump = app.add_subcommand(
      "dump-scene", "Print each built scene: objects, poses, components, fields, references");
  dump->add_option("DIR", dumpFolder, "Level folder")->required();
  dump->add_option("--scene", dumpScene, "Only this build index")->check(CLI::NonNegativeNumber);

  const dt::LevelCommands levelCommands = dt::AddLevelCommands(app);

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    int code = app.exit(e);
    return code == 0 ? dt::kExitOk : dt::kExitUsage;
  }
  if (*schema) return Schema();
  if (*validate) return Validate(validateFolder);
  if (*reorder) return dt::ReorderTilesInFile(reorderFile);
  if (*dump) return DumpScenes(dumpFolder, dumpScene);
  if (int code = levelCommands.Run(); code >= 0) return code;
  if (*seedOption) options.seed = seed;
  dt::DeveloperMode::Set(options.dev || !options.input.empty() || options.autoplay > 0,
                         !options.hideDev);
  dt::GameSession session(options);
  return session.Run();
}
