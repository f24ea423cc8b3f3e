/*
 * Puts the analyse and generate subcommands on the command line and runs the one that was given.
 * AddLevelCommands ties the options to two function-static argument structs, CLI11 fills these
 * while it parses, and LevelCommands::Run reads them, so parsing has to come between the two
 * calls. The runners turn exceptions into a message on stderr and an exit code, and stdout is kept
 * for the table, the JSON or the level text.
 */
#include "app/analysis/AnalyseCommand.h"

#include <fmt/ranges.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

#include "app/GameTypes.h"
#include "app/OptionChecks.h"
#include "app/Options.h"
#include "app/analysis/Analysis.h"
#include "app/analysis/Generator.h"
#include "platform/LevelLibrary.h"
#include "platform/TypeRegistry.h"

namespace dt {
namespace {

// The options go to AnalyseBuild as they are; the other fields matter only to RunAnalyse. No
// drawing is made while svg is empty.
struct AnalyseArgs {
  std::string folder;
  AnalysisOptions options;
  bool json = false;
  std::string svg;
};

// kinds holds the list as typed. RunGenerate parses it into options.kinds before generating, so
// options is not complete until then.
struct GenerateArgs {
  GeneratorOptions options;
  std::string kinds;
  std::string out;
};

// CLI11 keeps references to the bound fields and writes to them during parsing, after
// AddLevelCommands has returned. Static storage keeps those references valid; locals would be gone
// by then.
AnalyseArgs& Analyse() {
  static AnalyseArgs args;
  return args;
}
GenerateArgs& Generate() {
  static GenerateArgs args;
  return args;
}

int RunAnalyse() {
  AnalyseArgs& args = Analyse();
  try {
    LevelLibrary library(args.folder, AllTypes());
    Analysis analysis = AnalyseBuild(library, args.options);
    // The figures are printed before the drawing is tried, so they are still there when the SVG
    // file cannot be written.
    std::fputs(args.json ? FormatJson(analysis).c_str() : FormatTable(analysis).c_str(), stdout);
    if (!args.svg.empty()) {
      std::ofstream out(args.svg);
      out << DrawSvg(analysis);
      if (!out) {
        std::fprintf(stderr, "dicetrail: cannot write %s\n", args.svg.c_str());
        return kExitError;
      }
    }
    return kExitOk;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "dicetrail: %s\n", e.what());
    return kExitError;
  }
}

// The themes: the world prefabs of the level folder, by name.
std::vector<std::string> Themes(const std::string& folder) {
  std::vector<std::string> themes;
  std::error_code ignored;
  // The error_code forms do not throw: a missing folder gives an empty list, and an error while
  // advancing ends the loop with the themes found so far.
  for (std::filesystem::directory_iterator it(folder + "/prefabs/worlds", ignored), end;
       !ignored && it != end; it.increment(ignored)) {
    // The file desert.json gives the theme "desert", the form in which --theme names it.
    if (it->path().extension() == ".json") themes.push_back(it->path().stem().string());
  }
  // Directory order is unspecified; sorting makes the list in the error message the same each
  // time.
  std::sort(themes.begin(), themes.end());
  return themes;
}

int RunGenerate() {
  GenerateArgs& args = Generate();
  std::string error;
  // This check runs after the command line has been parsed, so the message has to name the option
  // itself.
  if (!ParseKinds(args.kinds, &args.options.kinds, &error)) {
    std::fprintf(stderr, "dicetrail: --kinds: %s\n", error.c_str());
    return kExitUsage;
  }
  // The level names its world prefab; one the folder lacks would make a level that never loads.
  const std::vector<std::string> themes = Themes(args.options.folder);
  if (std::find(themes.begin(), themes.end(), args.options.theme) == themes.end()) {
    std::fprintf(stderr, "dicetrail: --theme: %s/prefabs/worlds has no %s.json (themes: %s)\n",
                 args.options.folder.c_str(), args.options.theme.c_str(),
                 themes.empty() ? "none" : fmt::format("{}", fmt::join(themes, ", ")).c_str());
    return kExitUsage;
  }
  try {
    GeneratedLevel level = GenerateLevel(args.options);
    if (args.out.empty()) {
      std::fputs(level.text.c_str(), stdout);
    } else {
      std::ofstream out(args.out);
      out << level.text;
      if (!out) {
        std::fprintf(stderr, "dicetrail: cannot write %s\n", args.out.c_str());
        return kExitError;
      }
    }
    // Goes to stderr because stdout may be carrying the level text.
    std::fprintf(stderr,
                 "generated %zu tiles: win %.3f (best pick), %.3f (random pick), target %.3f\n",
                 level.tiles, level.win, level.randomWin, args.options.win);
    // The closest level has already been written at this point. Missing the target shows only in
    // this message and the exit code, so a calling script has to check the code before it uses the
    // file.
    if (!level.withinTarget) {
      std::fprintf(stderr,
                   "dicetrail: no layout came within 0.05 of the target %.3f (the closest wins "
                   "%.3f); try another --seed, --length or --kinds\n",
                   args.options.win, level.win);
      return kExitError;
    }
    return kExitOk;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "dicetrail: %s\n", e.what());
    return kExitError;
  }
}

}  // namespace

// A CLI::App converts to true once it has been parsed, which tells the chosen subcommand from the
// other. The pointer tests cover a LevelCommands that AddLevelCommands did not fill. With -1 the
// caller knows that neither was asked for.
int LevelCommands::Run() const {
  if (analyse && *analyse) return RunAnalyse();
  if (generate && *generate) return RunGenerate();
  return -1;
}

// The returned pointers refer to subcommands that app owns, so app has to outlive them.
LevelCommands AddLevelCommands(CLI::App& app) {
  // Starting power and money: the analysis follows every amount up to these, so its memory grows
  // with their product (about 1.4 GB at 1000 each); five times the highest price or health a
  // shipped level sets is room enough. A reward is only written down: a level file's bound.
  constexpr auto kLevelNumber = static_cast<long long>(kMaxLevelNumber);
  const CLI::Validator kAmount = WholeRange(0, 1000);
  const CLI::Validator kReward = WholeRange(0, kLevelNumber);
  // Measuring more than this many runs per figure adds nothing a person waits for.
  constexpr long long kMaxRuns = 10'000'000;
  LevelCommands commands;
  AnalyseArgs& a = Analyse();
  // hardware_concurrency may return 0 when the number of cores is unknown, hence the floor of one.
  // Set before parsing, this is the value that stays when --jobs is not given.
  a.options.jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  auto* analyse = app.add_subcommand(
      "analyse", "Chance to win, turns, losses and offers of each level scene, exact and measured");
  analyse->add_option("DIR", a.folder, "Level folder")->required();
  // Level scenes count from build index 1; AnalyseBuild refuses 0 as well.
  analyse->add_option("--scene", a.options.scene, "Only this build index")
      ->check(CLI::PositiveNumber);
  analyse->add_option("--skill", a.options.skill, "Meter skill of the player, 0 to 1")
      ->check(FiniteRange(0, 1));
  analyse->add_option("--runs", a.options.runs, "Measured meter taps per half-swing time")
      ->check(WholeRange(1, kMaxRuns));
  analyse
      ->add_option("--full-runs", a.options.fullRuns,
                   "Full games per scene and pick, to check the figures")
      ->check(WholeRange(0, kMaxRuns));
  analyse->add_option("--jobs", a.options.jobs, "Processes to measure with (default: all cores)")
      ->check(CLI::Range(1, 256));
  analyse->add_option("--power", a.options.power, "Power stored at the first level scene")
      ->check(kAmount);
  analyse->add_option("--money", a.options.money, "Money stored at the first level scene")
      ->check(kAmount);
  analyse->add_option("--seed", a.options.seed, "Seed of the measured runs");
  analyse->add_flag("--json", a.json, "Print JSON instead of the table");
  analyse->add_option("--svg", a.svg, "Draw the win chance and turns of every scene to this file");
  commands.analyse = analyse;

  GenerateArgs& g = Generate();
  auto* generate =
      app.add_subcommand("generate", "Write a level file with an analysed chance to win near W");
  generate->add_option("--win", g.options.win, "Target chance to win (best pick)")
      ->required()
      ->check(FiniteRange(0, 1));
  generate->add_option("--length", g.options.length, "About this many tiles")
      ->required()
      ->check(CLI::Range(6, 200));
  generate->add_option("--seed", g.options.seed, "Seed of the layout")->required();
  std::string kindList;
  // Built from PlacedKinds, so the help text follows that list without a change here.
  for (const std::string& kind : PlacedKinds()) kindList += (kindList.empty() ? "" : ",") + kind;
  generate->add_option("--kinds", g.kinds, "Tile kinds to use, comma separated (" + kindList + ")");
  generate->add_option("--levels", g.options.folder, "Level folder the file is for (its prefabs)");
  generate
      ->add_option("--start-after", g.options.startAfter,
                   "Start as a winner of this build index of --levels (its reward added)")
      ->check(CLI::PositiveNumber);
  generate->add_option("--power", g.options.power, "Power stored at the start of the level")
      ->check(kAmount);
  generate->add_option("--money", g.options.money, "Money stored at the start of the level")
      ->check(kAmount);
  generate->add_option("--skill", g.options.skill, "Meter skill of the player, 0 to 1")
      ->check(FiniteRange(0, 1));
  generate->add_option("--reward", g.options.reward, "Money granted for winning the level")
      ->check(kReward);
  generate->add_option("--theme", g.options.theme, "World prefab: prefabs/worlds/THEME.json");
  generate->add_flag("--tutorial", g.options.tutorial,
                     "Add the tutorial (tiles 2 and 5 steps from the start stay safe)");
  generate->add_option("--number", g.options.number, "Level number for the file's comment")
      ->check(WholeRange(-kLevelNumber, kLevelNumber));
  generate->add_option("--out", g.out, "Write here instead of to standard output");
  commands.generate = generate;
  return commands;
}

}  // namespace dt
