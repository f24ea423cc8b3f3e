// The exact chain on tracks short enough to count by hand: two fair dice, one number taken,
// the walk past the end, hazards, fights on a given strength distribution, the ticket, the
// policemen's penalty and the tutorial's forced walks.

#include <gtest/gtest.h>

#include <memory>
#include <numeric>
#include <string>

#include "app/analysis/Chain.h"
#include "support/TileHarness.h"

namespace dt {
namespace {

// A tile of a real kind with its numbers: health and penalty of a fight, price of a ticket, the
// half-swing time of a fight's meter.
struct TilePlan {
  std::string kind;
  int first = 0, second = 0;
  float swing = 1.0f;
};

// Made by its registered type and level-data fields, as a level file makes it.
std::unique_ptr<TileBase> Make(const TilePlan& s) {
  if (s.kind == "bandit")
    return test::MakeTile("BanditTile", {{"_health", s.first}, {"_moveTime", s.swing}});
  if (s.kind == "dog")
    return test::MakeTile("DogTile", {{"_health", s.first}, {"_moveTime", s.swing}});
  if (s.kind == "policemen")
    return test::MakeTile("PolicemenTile", {{"_health", s.first}, {"_moneyPenalti", s.second}});
  if (s.kind == "ticket") return test::MakeTile("TrainWinTile", {{"_ticketCost", s.first}});
  if (s.kind == "tree") return test::MakeTile("TreeKillerTile");
  if (s.kind == "train") return test::MakeTile("TrainKillerTile");
  if (s.kind == "goal") return test::MakeTile("WinTile");
  return test::MakeTile("Tile");
}

// The chain reads what each tile's own kind says landing on it does.
LevelModel Track(const std::vector<TilePlan>& plans) {
  LevelModel level;
  auto tiles = std::make_shared<std::vector<std::unique_ptr<TileBase>>>();
  for (const TilePlan& s : plans) {
    tiles->push_back(Make(s));
    level.track.push_back(DescribeTile(*tiles->back(), nullptr));
  }
  level.owner = tiles;
  return level;
}

TEST(ChainTest, WinChancesMatchTheCountsByHand) {
  const TilePlan plain{"plain"}, hazard{"tree"}, goal{"goal"};
  const StrengthSteps halfFull = {0, 0, 0, 0.5, 0.5};  // 0.8 or 1.0, equally often
  struct Case {
    const char* what;
    LevelModel level;
    int power, money;
    StrengthSteps strength;
    double best, random;
  } cases[] = {
      // Lost only on a 1: the better of two dice avoids it unless both show 1.
      {"one hazard", Track({plain, hazard, goal}), 3, 3, halfFull, 35.0 / 36, 5.0 / 6},
      // From tile 1 as above; from the start a 2 loses, a 1 goes to tile 1, 3 to 6 win.
      {"a hazard after a plain tile", Track({plain, plain, hazard, goal}), 3, 3, halfFull,
       (32.0 + 3 * 35.0 / 36) / 36, 1.0 / 6 * 5.0 / 6 + 4.0 / 6},
      // Health 2 at power 2: 1.0 wins, 0.8 deals 1.6 and loses.
      {"a bandit", Track({plain, {"bandit", 2}, goal}), 2, 3, halfFull, 1 - 0.5 / 36,
       5.0 / 6 + 0.5 / 6},
      // The lost fight is paid off when the money is there, exactly the penalty included.
      {"policemen paid", Track({plain, {"policemen", 100, 3}, goal}), 2, 3, halfFull, 1, 1},
      {"policemen unpaid", Track({plain, {"policemen", 100, 3}, goal}), 2, 2, halfFull, 35.0 / 36,
       5.0 / 6},
      // Only a 1 reaches the ticket; every other number lands on a hazard.
      {"a ticket bought",
       Track({plain, {"ticket", 3}, hazard, hazard, hazard, hazard, hazard, goal}), 2, 3, halfFull,
       11.0 / 36, 1.0 / 6},
      // Declined for want of money: from the ticket only a 6 reaches the goal.
      {"a ticket too dear",
       Track({plain, {"ticket", 3}, hazard, hazard, hazard, hazard, hazard, goal}), 2, 2, halfFull,
       11.0 / 36 * 11.0 / 36, 1.0 / 36},
      // Landing on a last tile that is no goal: the next turn wins at once.
      {"no goal at the end", Track({plain, hazard, plain}), 3, 3, halfFull, 35.0 / 36, 5.0 / 6},
  };
  for (const Case& c : cases) {
    for (Pick pick : {Pick::Best, Pick::Random}) {
      ChainInput in;
      in.level = &c.level;
      in.pick = pick;
      in.power = c.power;
      in.money = c.money;
      in.strength = c.strength;
      Chain chain(in);
      EXPECT_NEAR(chain.Result().win, pick == Pick::Best ? c.best : c.random, 1e-12)
          << c.what << (pick == Pick::Best ? ", best pick" : ", random pick");
      EXPECT_NEAR(chain.Result().win + std::accumulate(chain.Result().loseAt.begin(),
                                                       chain.Result().loseAt.end(), 0.0),
                  1.0, 1e-12)
          << c.what << ": every run ends in a win or a loss on some tile";
    }
  }
}

// A faster swing is harder to hit: each fight is decided on the steps measured at its own
// half-swing time, so a fight that is modelled at another time than it swings at shows here.
TEST(ChainTest, EachFightReadsTheMeterAtItsOwnSwingTime) {
  const StrengthSteps full = {0, 0, 0, 0, 1}, weakest = {1, 0, 0, 0, 0};
  const MeterBySwingTime meter = {{0.5f, weakest}, {1.0f, full}, {2.0f, weakest}};
  // At power 2 against health 2 the top step (2.0) wins and the weakest (0.4) loses.
  const double lostOnlyOnTwoOnes = 35.0 / 36;
  struct Case {
    const char* what;
    LevelModel level;
    double best;
  } cases[] = {
      {"a dog at 1 s", Track({{"plain"}, {"dog", 2, 0, 1.0f}, {"goal"}}), 1.0},
      {"a dog at 0.5 s", Track({{"plain"}, {"dog", 2, 0, 0.5f}, {"goal"}}), lostOnlyOnTwoOnes},
      {"a dog at 2 s", Track({{"plain"}, {"dog", 2, 0, 2.0f}, {"goal"}}), lostOnlyOnTwoOnes},
      {"a bandit at 0.5 s", Track({{"plain"}, {"bandit", 2, 0, 0.5f}, {"goal"}}),
       lostOnlyOnTwoOnes},
      // Nearest time measured: 0.9 s reads 1 s, 1.6 s reads 2 s.
      {"a dog at 0.9 s", Track({{"plain"}, {"dog", 2, 0, 0.9f}, {"goal"}}), 1.0},
      {"a dog at 1.6 s", Track({{"plain"}, {"dog", 2, 0, 1.6f}, {"goal"}}), lostOnlyOnTwoOnes},
      // Two fights on one track, each at its own time: the first is won and passed over, the
      // second lost, so the track counts as a hazard at tile 2.
      {"two dogs", Track({{"plain"}, {"dog", 2, 0, 1.0f}, {"dog", 2, 0, 2.0f}, {"goal"}}),
       (32.0 + 3 * 35.0 / 36) / 36},
  };
  for (const Case& c : cases) {
    ChainInput in;
    in.level = &c.level;
    in.power = 2;
    in.strength = weakest;  // never read: every fight's time is measured
    in.strengthBySwingTime = meter;
    Chain chain(in);
    EXPECT_NEAR(chain.Result().win, c.best, 1e-12) << c.what;
  }
  // Without a table every fight reads the one distribution given.
  LevelModel level = Track({{"plain"}, {"dog", 2, 0, 0.5f}, {"goal"}});
  ChainInput in;
  in.level = &level;
  in.power = 2;
  in.strength = full;
  EXPECT_NEAR(Chain(in).Result().win, 1.0, 1e-12);
}

TEST(ChainTest, TheTutorialWalksTwoThenThreeAndItsTilesNeverEndTheLevel) {
  // Tiles 2 and 5 are hazards here: the tutorial's walks land on them and go on.
  LevelModel level =
      Track({{"plain"}, {"plain"}, {"tree"}, {"plain"}, {"plain"}, {"train"}, {"plain"}, {"goal"}});
  level.tutorial = true;
  ChainInput in;
  in.level = &level;
  in.pick = Pick::Random;
  Chain chain(in);
  // From tile 5, any number reaches tile 6 or beyond: 1 lands on a plain tile, then any wins.
  EXPECT_NEAR(chain.Result().win, 1.0, 1e-12);
  EXPECT_NEAR(chain.Result().turns, 2 + 1 + 1.0 / 6, 1e-12);
  EXPECT_EQ(chain.Result().loseAt[2], 0);
  EXPECT_EQ(chain.Result().loseAt[5], 0);
}

TEST(ChainTest, ASpreadStartWeighsEachStartAndTheGoalSpreadFeedsTheNextLevel) {
  // The penalty of 3 is paid with 3 money and not with 2.
  LevelModel level = Track({{"plain"}, {"policemen", 100, 3}, {"goal"}});
  ChainInput in;
  in.level = &level;
  in.start = {{2, 3, 0.25}, {2, 2, 0.75}};
  Chain chain(in);
  EXPECT_NEAR(chain.Result().win, 0.25 + 0.75 * 35.0 / 36, 1e-12);
  // At the goal: money 0 after paying (from the 3-money start), or the money kept.
  double total = 0, paid = 0;
  for (const StartState& s : chain.Result().atWin) {
    total += s.chance;
    if (s.money == 0) paid += s.chance;
  }
  EXPECT_NEAR(total, 1.0, 1e-12);
  EXPECT_NEAR(paid, 0.25 * (1.0 / 36) / chain.Result().win, 1e-12);
}

TEST(ChainTest, TheBetterDieIsTheOneWithTheHigherChance) {
  LevelModel level = Track({{"plain"}, {"tree"}, {"plain"}, {"goal"}});
  ChainInput in;
  in.level = &level;
  Chain chain(in);
  EXPECT_EQ(chain.Choose(0, 3, 3, 1, 2), 2) << "1 lands on the hazard";
  EXPECT_EQ(chain.Choose(0, 3, 3, 3, 2), 3) << "as good either way: the longer walk";
  EXPECT_EQ(chain.Value(2, 3, 3), 1.0);
}

}  // namespace
}  // namespace dt
