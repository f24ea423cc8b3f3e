// The analyser's figures on tracks small enough to work out by hand. Each track funnels the
// player through one tile whose outcome decides the level, so that a wrong draw range, a price
// compared the wrong way, a lost reward or a sixth face left out changes a printed number.
//
// Two dice are thrown and one number is walked: "best" takes the number with the higher chance,
// "random" either. Behind a tile followed by five hazards only a 6 goes on: the best pick finds
// one among two dice with 11/36, the random pick walks it with 1/6.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <optional>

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

constexpr double kSix = 11.0 / 36.0;  // a 6 among two dice (or a 1, or any one face)

nlohmann::json Analyse(const TinyBuild& build, std::vector<std::string> extra = {}) {
  std::vector<std::string> args = {"analyse", build.Folder(), "--json", "--runs", "200"};
  args.insert(args.end(), extra.begin(), extra.end());
  auto run = test::ChildProcess::Run(DICETRAIL_BINARY, args);
  EXPECT_EQ(run.exitCode, 0) << run.output;
  return nlohmann::json::parse(run.output, nullptr, false);
}

// A tile reached only by a 1 from the start, then five hazards that only a 6 skips, then a
// plain tile and the goal: whatever `tile` leaves the player with walks on to the goal.
std::vector<TinyTile> Funnel(const TinyTile& tile) {
  return Join({Plain(1), {tile}, Hazards(5), Plain(1), {{"win_tile"}}});
}
// The same funnel ending on a ticket of `cost` followed by six hazards: the level is won only
// when the player can buy the ticket at the end of the funnel.
std::vector<TinyTile> FunnelToTicket(const TinyTile& tile, int cost) {
  return Join({Plain(1),
               {tile},
               Hazards(5),
               {{"train_win_tile", {{"_ticketCost", cost}}}},
               Hazards(6),
               {{"win_tile"}}});
}

struct Expected {
  double best;
  std::optional<double> random;
  std::optional<double> powerAtWin, moneyAtWin;  // best pick, given a win
};

struct HandCase {
  const char* name;
  std::vector<TinyTile> track;
  int money;  // stored at the start
  Expected expected;
};

TEST(AnalyserByHandTest, OneTrackPerKindMatchesTheFiguresWorkedOutByHand) {
  const TinyTile gym{"gym_tile", {{"_prize", 2}, {"_upgradeCost", 3}}};
  const TinyTile money{"money_tile", {{"_minValue", 1}, {"_maxValue", 4}}};
  const TinyTile powerUp{"power_up_tile", {{"_minValue", 1}, {"_maxValue", 4}}};
  const TinyTile bank{"bank_tile", {{"_prizeMin", 1}, {"_prizeMax", 3}}};
  const TinyTile wheel{"spinner_tile",
                       {{"_maxPower", 1}, {"_minPower", 1}, {"_maxMoney", 2}, {"_minMoney", 1}}};
  const TinyTile police{"policemen_tile", {{"_health", 50}, {"_moneyPenalti", 3}}};
  const std::vector<HandCase> cases = {
      // Only a 6 passes the hazards; from the tile after them any number wins.
      {"a six is the only way on",
       Join({Plain(1), Hazards(5), Plain(1), {{"win_tile"}}}),
       3,
       {kSix, 1.0 / 6, 3, 3}},
      {"the train hazard loses as the tree does",
       Join({Plain(1), std::vector<TinyTile>(5, {"train_killer_tile"}), Plain(1), {{"win_tile"}}}),
       3,
       {kSix, 1.0 / 6, 3, 3}},
      // The funnel costs a 1 and then a 6.
      {"a gym bought with exactly its price", Funnel(gym), 3, {kSix * kSix, 1.0 / 36, 5, 0}},
      {"a gym one coin too dear is left", Funnel(gym), 2, {kSix * kSix, 1.0 / 36, 3, 2}},
      // Draws 1, 2 or 3 (the top of the range is left out): 4, 5 or 6 money for a ticket of 5.
      {"a money tile's draw buys the ticket two times in three",
       FunnelToTicket(money, 5),
       3,
       {kSix * kSix * 2 / 3, std::nullopt, std::nullopt, std::nullopt}},
      {"a power tile's draw adds power, not money",
       Funnel(powerUp),
       3,
       {kSix * kSix, std::nullopt, 5, 3}},
      // Draws 1 or 2: 4 or 5 money.
      {"a bank's prize buys the ticket one time in two",
       FunnelToTicket(bank, 5),
       3,
       {kSix * kSix / 2, std::nullopt, std::nullopt, std::nullopt}},
      // Max power, max money (+2), min power, min money (+1), each a quarter: only +2 pays 5.
      {"the wheel's larger money segment alone buys the ticket",
       FunnelToTicket(wheel, 5),
       3,
       {kSix * kSix / 4, std::nullopt, 3, 0}},
      // A ticket bought with exactly its price wins at once; a coin short, the hazards behind
      // it lose.
      {"a ticket bought with exactly its price",
       FunnelToTicket({"tile"}, 3),
       3,
       {kSix * kSix, std::nullopt, 3, 0}},
      {"a ticket a coin too dear",
       FunnelToTicket({"tile"}, 4),
       3,
       {0, 0, std::nullopt, std::nullopt}},
      // Health 50 is never beaten with power 3: exactly the penalty pays the police off. The best
      // pick lands on them only with two 1s (as good either way: the longer walk is taken).
      {"police paid off with exactly the penalty",
       Join({Plain(1), {police}, {{"win_tile"}}}),
       3,
       {1.0, 1.0, 3, 3 - 3.0 / 36}},
      {"police a coin short of the penalty",
       Join({Plain(1), {police}, {{"win_tile"}}}),
       2,
       {35.0 / 36, 5.0 / 6, 3, 2}},
      // The barbershop shows the three looks not worn (prices 4, 7 and 10, power 2, 3 and 4) in
      // random order and the first affordable row is bought: with 7 money the 4 and the 7 come
      // first equally often; with 4 only the 4 is ever bought; with 3 nothing.
      {"the barbershop's offer with 7 money",
       Funnel({"barbershop_tile"}),
       7,
       {kSix * kSix, std::nullopt, 3 + 2.5, 7 - 5.5}},
      {"the barbershop's offer with exactly the cheapest price",
       Funnel({"barbershop_tile"}),
       4,
       {kSix * kSix, std::nullopt, 5, 0}},
      {"the barbershop's offer a coin short",
       Funnel({"barbershop_tile"}),
       3,
       {kSix * kSix, std::nullopt, 3, 3}},
      // The boutique's looks not worn cost 5, 8 and 12 (power 2, 3 and 4).
      {"the boutique's offer with 8 money",
       Funnel({"boutique_tile"}),
       8,
       {kSix * kSix, std::nullopt, 3 + 2.5, 8 - 6.5}},
  };
  for (const HandCase& c : cases) {
    SCOPED_TRACE(c.name);
    TinyBuild build({TinyLevel{c.track}});
    nlohmann::json doc = Analyse(build, {"--money", std::to_string(c.money)});
    ASSERT_FALSE(doc.is_discarded());
    ASSERT_EQ(doc["scenes"].size(), 1u);
    const auto& scene = doc["scenes"][0];
    EXPECT_EQ(scene["tiles"], c.track.size());
    EXPECT_NEAR(scene["best"]["win"].get<double>(), c.expected.best, 1e-9);
    if (c.expected.random)
      EXPECT_NEAR(scene["random"]["win"].get<double>(), *c.expected.random, 1e-9);
    if (c.expected.powerAtWin)
      EXPECT_NEAR(scene["best"]["powerAtWin"].get<double>(), *c.expected.powerAtWin, 1e-9);
    if (c.expected.moneyAtWin)
      EXPECT_NEAR(scene["best"]["moneyAtWin"].get<double>(), *c.expected.moneyAtWin, 1e-9);
  }
}

// The hazards the best pick cannot avoid are where it loses: the five behind the start, in the
// proportion of the numbers that reach each (a 6 is never taken onto a hazard).
TEST(AnalyserByHandTest, TheLossesLandOnTheHazardsTheNumbersReach) {
  TinyBuild build({TinyLevel{Join({Plain(1), Hazards(5), Plain(1), {{"win_tile"}}})}});
  nlohmann::json doc = Analyse(build);
  ASSERT_FALSE(doc.is_discarded());
  const auto& lost = doc["scenes"][0]["random"]["lostOn"];
  ASSERT_EQ(lost.size(), 5u) << lost.dump();
  for (int t = 1; t <= 5; ++t) {
    const std::string key = "t0" + std::to_string(t) + " tree_killer";
    ASSERT_TRUE(lost.contains(key)) << lost.dump();
    EXPECT_NEAR(lost[key].get<double>(), 1.0 / 6, 1e-9) << key;
  }
  double bestLost = 0;
  for (auto& [tile, chance] : doc["scenes"][0]["best"]["lostOn"].items())
    bestLost += chance.get<double>();
  EXPECT_NEAR(bestLost, 1 - kSix, 1e-9);
}

// The same track's turns, steps and landings. The first turn walks a 6 when one shows, else the
// larger of two numbers from 1 to 5 (3.8 on average; all of them lose); from the plain tile
// behind the hazards one step reaches the goal.
TEST(AnalyserByHandTest, TurnsStepsAndLandingsOfTheSixTrack) {
  TinyBuild build({TinyLevel{Join({Plain(1), Hazards(5), Plain(1), {{"win_tile"}}})}});
  nlohmann::json doc = Analyse(build);
  ASSERT_FALSE(doc.is_discarded());
  const auto& best = doc["scenes"][0]["best"];
  EXPECT_NEAR(best["turns"].get<double>(), 1 + kSix, 1e-9);
  EXPECT_NEAR(best["steps"].get<double>(), kSix * 6 + (1 - kSix) * 3.8 + kSix * 1, 1e-9);
  EXPECT_NEAR(best["visits"]["tree_killer"].get<double>(), 1 - kSix, 1e-9);
  EXPECT_NEAR(best["visits"]["tile"].get<double>(), kSix, 1e-9);
  EXPECT_NEAR(best["visits"]["win"].get<double>(), kSix, 1e-9);
  EXPECT_TRUE(doc["scenes"][0]["exact"].get<bool>());
}

// An offer declined changes the chance only where buying it mattered: without the ticket the
// funnel ends on the hazards behind it; a gym's power is worth nothing on a track with no fight.
TEST(AnalyserByHandTest, TheChanceWithoutBuyingShowsWhatEachOfferIsWorth) {
  const TinyTile gym{"gym_tile", {{"_prize", 2}, {"_upgradeCost", 3}}};
  TinyBuild build({TinyLevel{FunnelToTicket(gym, 3)}});
  nlohmann::json doc = Analyse(build, {"--money", "6"});
  ASSERT_FALSE(doc.is_discarded());
  const auto& scene = doc["scenes"][0];
  EXPECT_NEAR(scene["best"]["win"].get<double>(), kSix * kSix, 1e-9);
  EXPECT_NEAR(scene["winWithoutBuying"]["train_win"].get<double>(), 0, 1e-9);
  EXPECT_NEAR(scene["winWithoutBuying"]["gym"].get<double>(), kSix * kSix, 1e-9);
}

// The next level starts with what a winner of this one holds at the goal plus its reward: a gym
// bought at exactly its price leaves 0 money and 5 power, and the reward of 4 then buys a ticket
// of 4 (a gym left unbought would leave 7 money, a lost reward none).
TEST(AnalyserByHandTest, TheNextLevelStartsWithTheWinnersValuesAndTheReward) {
  const TinyTile gym{"gym_tile", {{"_prize", 2}, {"_upgradeCost", 3}}};
  const std::vector<TinyTile> ticket =
      Join({Plain(1), {{"train_win_tile", {{"_ticketCost", 4}}}}, Hazards(6), {{"win_tile"}}});
  struct Case {
    int money;
    double firstWin, secondPower, secondMoney, secondWin;
  };
  for (const Case& c : {Case{3, kSix * kSix, 5, 4, kSix}, Case{2, kSix * kSix, 3, 6, kSix},
                        Case{0, kSix * kSix, 3, 4, kSix}}) {
    SCOPED_TRACE("start money " + std::to_string(c.money));
    TinyBuild build({TinyLevel{Funnel(gym), 4}, TinyLevel{ticket, 9}});
    nlohmann::json doc = Analyse(build, {"--money", std::to_string(c.money), "--power", "3"});
    ASSERT_FALSE(doc.is_discarded());
    ASSERT_EQ(doc["scenes"].size(), 2u);
    const auto& first = doc["scenes"][0];
    const auto& second = doc["scenes"][1];
    EXPECT_EQ(first["reward"], 4);
    EXPECT_NEAR(first["startPower"].get<double>(), 3, 1e-9);
    EXPECT_NEAR(first["startMoney"].get<double>(), c.money, 1e-9);
    EXPECT_NEAR(first["best"]["win"].get<double>(), c.firstWin, 1e-9);
    EXPECT_NEAR(second["startPower"].get<double>(), c.secondPower, 1e-9);
    EXPECT_NEAR(second["startMoney"].get<double>(), c.secondMoney, 1e-9);
    EXPECT_NEAR(second["best"]["win"].get<double>(), c.secondWin, 1e-9);
  }
}

// The tutorial's two forced walks (2 tiles, then 3 more) come before any choice: over the
// hazards beside them to the plain tile 5 steps in, where a 6 is the way on. A money tile 2
// steps in pays during the tutorial; a hazard there is flagged.
TEST(AnalyserByHandTest, TheTutorialsForcedWalksComeFirst) {
  const TinyTile money{"money_tile", {{"_minValue", 2}, {"_maxValue", 3}}};
  struct Case {
    const char* name;
    TinyTile second;
    bool safe;
    double moneyAtWin;
  };
  for (const Case& c : {Case{"a plain tile 2 steps in", {"tile"}, true, 3},
                        Case{"a money tile 2 steps in", money, true, 5},
                        Case{"a hazard 2 steps in", {"tree_killer_tile"}, false, 3}}) {
    SCOPED_TRACE(c.name);
    TinyBuild build({TinyLevel{Join({Plain(1),
                                     Hazards(1),
                                     {c.second},
                                     Hazards(2),
                                     Plain(1),
                                     Hazards(5),
                                     Plain(1),
                                     {{"win_tile"}}}),
                               5, true}});
    nlohmann::json doc = Analyse(build);
    ASSERT_FALSE(doc.is_discarded());
    const auto& scene = doc["scenes"][0];
    EXPECT_EQ(scene["tutorialSafe"], c.safe);
    EXPECT_NEAR(scene["best"]["win"].get<double>(), kSix, 1e-9);
    EXPECT_NEAR(scene["random"]["win"].get<double>(), 1.0 / 6, 1e-9);
    EXPECT_NEAR(scene["best"]["turns"].get<double>(), 2 + 1 + kSix, 1e-9);
    EXPECT_NEAR(scene["best"]["moneyAtWin"].get<double>(), c.moneyAtWin, 1e-9);
  }
}

// On the sandbox of every kind, full games played by the bot agree with the chain's figures.
// The bound is a little wider than the 95% interval, so that the table of many kinds does not
// fail by chance when the played games' random stream changes.
TEST(AnalyserByHandTest, PlayedGamesAgreeWithTheChainOnEverySandbox) {
  const std::string source = DICETRAIL_SOURCE_DIR;
  for (const char* sandbox :
       {"money", "power_up", "bank", "gym", "barbershop", "boutique", "spinner", "train_win",
        "bandit", "dog", "policemen", "train_killer", "tree_killer", "win"}) {
    SCOPED_TRACE(sandbox);
    auto run = test::ChildProcess::Run(
        DICETRAIL_BINARY, {"analyse", source + "/tests/levels/" + sandbox, "--json", "--full-runs",
                           "200", "--jobs", "2", "--runs", "400", "--seed", "7"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    nlohmann::json doc = nlohmann::json::parse(run.output, nullptr, false);
    ASSERT_FALSE(doc.is_discarded());
    ASSERT_FALSE(doc["scenes"].empty());
    for (auto& scene : doc["scenes"]) {
      for (const char* pick : {"best", "random"}) {
        SCOPED_TRACE(pick);
        const double model = scene[pick]["win"];
        const auto& played = scene["played"][pick];
        ASSERT_EQ(played["runs"], 200);
        // Near a chance of 0 or 1 the played interval shrinks to nothing (200 wins of 200 at a
        // chance of 0.986 is no rare run): the spread the chain's own chance gives bounds it too.
        const double spread = std::sqrt(model * (1 - model) / played["runs"].get<double>());
        EXPECT_LE(std::fabs(played["win"].get<double>() - model),
                  std::max(1.7 * played["winHalfWidth"].get<double>(), 3.3 * spread) + 1e-9)
            << "played " << played["win"] << ", chain " << model;
      }
    }
  }
}

}  // namespace
}  // namespace dt
