#pragma once
// The analysis of a level build: every level scene in build order, each starting with the
// power and money of a player who won the level before it, spread as the chain finds them at
// that level's goal, plus its reward (the first level with the given start), through the exact
// chain for the best and the random pick, with the fights' strength steps measured on the real
// meter, and optionally checked by full games.

#include <cstdint>
#include <string>
#include <vector>

#include "app/analysis/Chain.h"
#include "app/analysis/LevelModel.h"
#include "app/analysis/Measure.h"

namespace dt {

class LevelLibrary;

struct AnalysisOptions {
  int scene = -1;  // one build index, or all level scenes
  float skill = 0.5f;
  int runs = 2000;   // meter swings measured per half-swing time
  int fullRuns = 0;  // full games per scene and pick
  int jobs = 1;
  int power = 3;  // stored at the start of the first level scene
  int money = 3;
  std::uint64_t seed = 1;
};

struct PlayedFigures {
  int runs = 0;
  double win = 0, winHalfWidth = 0;  // the 95% interval's half width
  double turns = 0, seconds = 0;
  // Power and money at the goal, over the games won, each with its 95% interval's half width.
  double powerAtWin = 0, powerHalfWidth = 0;
  double moneyAtWin = 0, moneyHalfWidth = 0;
};

struct SceneAnalysis {
  int buildIndex = 0;
  std::string file;
  LevelModel level;
  StartStates start;                      // power and money stored at the start, with chances
  double startPower = 0, startMoney = 0;  // their means
  bool exact = false;                     // no fight: every figure is exact
  ChainResult best, random;
  // Offer kinds on the track: the best pick's win chance when that kind is always declined.
  std::vector<std::pair<std::string, double>> declined;
  bool tutorialSafe = true;  // the tutorial's tiles (2 and 5 steps) do not end the level
  PlayedFigures playedBest, playedRandom;
};

struct Analysis {
  std::vector<SceneAnalysis> scenes;
  std::vector<std::pair<float, StrengthSample>> strength;  // per half-swing time
  StartStates nextStart;  // what a level after the last one analysed would start with
  double seconds = 0;     // wall time of the analysis
};

// Throws LoadError or std::runtime_error.
Analysis AnalyseBuild(LevelLibrary& library, const AnalysisOptions& options);

// The analysis of one level model at one start, with a strength distribution (for the
// generator, which analyses candidates that are not files yet); each fight reads the steps
// measured nearest to its own half-swing time, `strength` when none are given.
SceneAnalysis AnalyseModel(const LevelModel& level, const StartStates& start,
                           const StrengthSteps& strength, const MeterBySwingTime& bySwingTime = {});

std::string FormatTable(const Analysis& analysis);
std::string FormatJson(const Analysis& analysis);
std::string DrawSvg(const Analysis& analysis);

}  // namespace dt
