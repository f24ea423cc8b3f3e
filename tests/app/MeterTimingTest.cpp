// The bot's tap on the timing meter, played in real fights through the binary, against the
// meter the analyser measures: a perfect bot lands the top strength, and at every skill the
// played strength steps agree with the measured ones within their interval. The fixture's track
// is nothing but fights the figure always wins, so each turn ends on the meter.

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>

#include "robustness/ChildProcess.h"

namespace dt {
namespace {

const std::string kFights = std::string(DICETRAIL_SOURCE_DIR) + "/tests/levels/meter_fights";
constexpr std::array<const char*, 5> kSteps = {"0.2", "0.4", "0.6", "0.8", "1"};

struct Steps {
  std::array<double, 5> share{};
  int taps = 0;
};

// The strength step of every fight of `levels` levels played by the bot, from the fight lines.
Steps PlayedSteps(const std::string& skill, int levels) {
  const std::filesystem::path save = std::filesystem::temp_directory_path() /
                                     ("dicetrail-meter-" + std::to_string(::getpid()) + ".db");
  auto run = test::ChildProcess::Run(
      DICETRAIL_BINARY,
      {"--headless", "--levels", kFights, "--autoplay", std::to_string(levels), "--bot-skill",
       skill, "--seed", "7", "--no-analytics", "--save", save.string()});
  std::filesystem::remove(save);
  EXPECT_EQ(run.exitCode, 0) << run.output.substr(0, 2000);
  static const std::regex line(R"(tap to time result ([0-9.]+) \.)");
  std::array<int, 5> counts{};
  Steps steps;
  for (std::sregex_iterator it(run.output.begin(), run.output.end(), line), end; it != end; ++it)
    for (std::size_t s = 0; s < kSteps.size(); ++s)
      if ((*it)[1] == kSteps[s]) {
        ++counts[s];
        ++steps.taps;
      }
  for (std::size_t s = 0; s < kSteps.size(); ++s)
    steps.share[s] = steps.taps ? static_cast<double>(counts[s]) / steps.taps : 0;
  return steps;
}

Steps MeasuredSteps(const std::string& skill, int runs) {
  auto run = test::ChildProcess::Run(DICETRAIL_BINARY,
                                     {"analyse", kFights, "--json", "--skill", skill, "--runs",
                                      std::to_string(runs), "--jobs", "4", "--seed", "3"});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  nlohmann::json doc = nlohmann::json::parse(run.output, nullptr, false);
  Steps steps;
  if (doc.is_discarded() || !doc.contains("meter")) {
    ADD_FAILURE() << "no meter in " << run.output;
    return steps;
  }
  steps.taps = doc["meter"][0]["runs"];
  for (std::size_t s = 0; s < kSteps.size(); ++s) steps.share[s] = doc["meter"][0]["strength"][s];
  return steps;
}

TEST(MeterTimingTest, ABotOfSkillOneLandsTheTopStrength) {
  const Steps played = PlayedSteps("1", 30);
  ASSERT_GT(played.taps, 100);
  EXPECT_GE(played.share[4], 0.95) << "a perfect tapper deals the full hit";
  EXPECT_EQ(played.share[0], 0) << "never the weakest step";
}

TEST(MeterTimingTest, TheMeasuredMeterMatchesPlayedFightsWithinTheirInterval) {
  for (const char* skill : {"0", "0.5", "1"}) {
    SCOPED_TRACE(std::string("skill ") + skill);
    const Steps played = PlayedSteps(skill, 120);
    const Steps measured = MeasuredSteps(skill, 4000);
    ASSERT_GT(played.taps, 400);
    for (std::size_t s = 0; s < kSteps.size(); ++s) {
      // The 95% interval of the difference of two shares, at least that of one tap in 400.
      const double p = (played.share[s] * played.taps + measured.share[s] * measured.taps) /
                       (played.taps + measured.taps);
      const double spread =
          std::max(p * (1 - p), 1.0 / 400) * (1.0 / played.taps + 1.0 / measured.taps);
      EXPECT_LE(std::fabs(played.share[s] - measured.share[s]), 1.96 * std::sqrt(spread))
          << "strength " << kSteps[s] << ": played " << played.share[s] << " of " << played.taps
          << ", measured " << measured.share[s];
    }
  }
}

}  // namespace
}  // namespace dt
