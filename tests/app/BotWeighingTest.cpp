// The autoplay bot's weighing of each tile kind, seen in what it wins: on a short track where
// one choice of die is sound and the other is not, thousands of levels played by the bot win as
// often as a player who always takes the sound choice. Each number is worked out by hand from
// the chance that a face shows on one of two dice (11/36) and that it does not.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <regex>

#include "robustness/ChildProcess.h"
#include "support/TinyBuild.h"

namespace dt {
namespace {

using test::Hazards;
using test::Join;
using test::Plain;
using test::TinyBuild;
using test::TinyLevel;
using test::TinyTile;

constexpr int kLevels = 4000;

// The share of levels the bot wins on the track (every level of the build is the same track).
double BotWinShare(const TinyLevel& level) {
  TinyBuild build({level});
  auto run = test::ChildProcess::Run(
      DICETRAIL_BINARY,
      {"--headless", "--no-analytics", "--levels", build.Folder(), "--save",
       (build.Dir() / "save.db").string(), "--autoplay", std::to_string(kLevels), "--seed", "11"});
  EXPECT_EQ(run.exitCode, 0) << run.output.substr(
      run.output.size() > 2000 ? run.output.size() - 2000 : 0);
  std::smatch total;
  const std::regex line("total: (\\d+) levels, (\\d+) won");
  if (!std::regex_search(run.output, total, line)) {
    ADD_FAILURE() << "no total line";
    return -1;
  }
  EXPECT_EQ(std::stoi(total[1]), kLevels);
  return std::stod(total[2]) / kLevels;
}

struct WeighingCase {
  const char* name;
  TinyLevel level;
  double win;
};

std::vector<WeighingCase> WeighingCases() {
  const double face = 11.0 / 36;         // a given face on one of two dice
  const double noSixButAOne = 9.0 / 36;  // no 6, and a 1
  const double fiveOrSix = 20.0 / 36;    // a 5 or a 6
  const TinyTile strongBandit{"bandit_tile", {{"_health", 50}}};
  // The start tile never reacts, yet a level's check counts what it could give: as a power or
  // money tile it makes a fight or a price beyond the player's reach a valid level.
  const TinyTile strongStart{"power_up_tile", {{"_minValue", 1}, {"_maxValue", 48}}};
  const TinyTile richStart{"money_tile", {{"_minValue", 1}, {"_maxValue", 10}}};
  auto police = [](int penalty) {
    return TinyTile{"policemen_tile", {{"_health", 50}, {"_moneyPenalti", penalty}}};
  };
  return {
      // A 6 walks onto the goal; without one, a 1 onto the plain tile is the only safe step,
      // and from there a 5 or a 6 wins.
      {"HazardNeverOverPlain",
       {Join({Plain(2), Hazards(4), {{"win_tile"}}})},
       face + noSixButAOne * fiveOrSix},
      // A 1 to the plain tile, then a 6 past the fight and the hazards to another plain tile:
      // the fight beside each safe step can only be lost.
      {"LostFightLeftForPlain",
       {Join({{strongStart}, Plain(1), {strongBandit}, Hazards(4), Plain(1), {{"win_tile"}}})},
       face * face},
      // Police that can be paid off cost money, a fight that cannot be won costs the level. The
      // reward gives back the penalty, so every level starts with it.
      {"PayablePoliceOverLostFight",
       {Join({{strongStart}, {police(3)}, {strongBandit}, Hazards(3), {{"win_tile"}}}), 3},
       face + noSixButAOne * fiveOrSix},
      // A ticket it can pay wins at once; a gym beside it only spends the money, and every walk
      // from the gym ends on a hazard. The reward gives back the price.
      {"TicketThatWinsOverAGym",
       {Join({Plain(1),
              {{"train_win_tile", {{"_ticketCost", 3}}}},
              {{"gym_tile", {{"_prize", 2}, {"_upgradeCost", 3}}}},
              Hazards(6),
              {{"win_tile"}}}),
        3},
       face},
      // A gym it cannot pay is no better than a plain tile: a 1 to the money tile is taken over a
      // 2 to the gym, and with that money any ticket behind wins; without it none can be bought
      // and the hazards behind the tickets end the level.
      {"UnaffordableGymLeftForMoney",
       {Join({{richStart},
              {{"money_tile", {{"_minValue", 3}, {"_maxValue", 4}}}},
              {{"gym_tile", {{"_prize", 2}, {"_upgradeCost", 9}}}},
              std::vector<TinyTile>(5, {"train_win_tile", {{"_ticketCost", 6}}}),
              Hazards(6),
              {{"win_tile"}}}),
        3},
       face},
  };
}

class BotWeighingTest : public ::testing::TestWithParam<int> {};

TEST_P(BotWeighingTest, TheBotTakesTheSoundDie) {
  const WeighingCase c = WeighingCases()[static_cast<std::size_t>(GetParam())];
  SCOPED_TRACE(c.name);
  // 4000 levels: the share is within 0.02 of its chance far beyond any run's luck.
  EXPECT_NEAR(BotWinShare(c.level), c.win, 0.02);
}

INSTANTIATE_TEST_SUITE_P(Kinds, BotWeighingTest, ::testing::Range(0, 5),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::string(
                               WeighingCases()[static_cast<std::size_t>(info.param)].name);
                         });

}  // namespace
}  // namespace dt
