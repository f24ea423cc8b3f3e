#pragma once
// The measured figures: the real game's components run headless with the autoplay bot, many
// seeded runs spread over child processes (the engine's clocks, input and store are
// process-wide, so each core gets a process of its own).

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/analysis/Chain.h"

namespace dt {

// Runs work(job) in `jobs` forked children and returns what each wrote, in job order. A child
// that fails leaves its text empty and `failed` set.
std::vector<std::string> RunInChildren(int jobs, const std::function<std::string(int job)>& work,
                                       bool* failed);

struct StrengthSample {
  StrengthSteps steps{};  // chances
  int runs = 0;
};

// The strength steps the bot reaches on the level folder's meter (prefabs/tap_to_time.json) at
// this skill and half-swing time: `runs` swings, each stopped by the bot's tap.
StrengthSample MeasureStrength(const std::string& folder, float skill, float moveTime, int runs,
                               int jobs, std::uint64_t seed);

struct PlayedLevel {
  bool won = false;
  int turns = 0;
  int money = 0;  // at the end
  int power = 0;
  double seconds = 0;
  int lostAt = -1;  // the tile of the loss
};

struct PlaySettings {
  std::string folder;
  int buildIndex = 1;
  float skill = 0.5f;
  StartStates start = {{3, 3, 1.0}};  // stored at the start of the level; each run draws one
  Pick pick = Pick::Best;
  const Chain* best = nullptr;  // for Pick::Best: the chain whose choices are taken
  int runs = 0;
  int jobs = 1;
  std::uint64_t seed = 1;
};

// Plays the scene from its start to its first end `runs` times.
std::vector<PlayedLevel> PlayLevel(const PlaySettings& settings);

}  // namespace dt
