// `dicetrail validate` on tracks at each rule's edge: a price, an enemy's health or a penalty
// just within what a player can have by that tile is accepted, one more is refused with the
// tile and field named. The reach starts at the stored defaults (3 power, 3 money), grows by
// the most each earlier tile can give, and carries the level's reward to the next level.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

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

// A gym that takes money and gives power, so one tile tests both reaches. Its cost is held against
// the most money possible by that tile, and its prize of 2 raises the power that later tiles may
// ask for: after Gym(3) a bandit of 3 + 2 = 5 passes and one of 6 is refused.
TinyTile Gym(int cost) {
  return {"gym_tile", {{"_prize", 2}, {"_upgradeCost", cost}}};
}
// The health may equal the greatest power reachable by this tile, so Bandit(3) passes right after
// the start and Bandit(4) does not. Where a tutorial walk ends, even a bandit of 1 is refused.
TinyTile Bandit(int health) {
  return {"bandit_tile", {{"_health", health}}};
}

// One build to validate and the verdict expected of it.
struct EdgeCase {
  const char* name;
  // In play order: the first level's reward counts towards what the second may ask for.
  std::vector<TinyLevel> levels;
  // Matched as a part of the output, so it may begin at the tile's id, or at the level's file name
  // when the case has two levels.
  std::string refused;  // "" when valid; else what the refusal names ("'t02': field 'X._y'")
};

TEST(ValidateEdgesTest, EachRuleAcceptsItsEdgeAndRefusesOneBeyond) {
  const TinyTile goal{"win_tile"};
  // Puts the tiles under test between one plain tile and the goal. Ids count from t00, which the
  // plain tile takes, so the first tile of middle is t01 and the second t02, the ids the refusals
  // below name.
  auto level = [&](std::vector<TinyTile> middle, int reward = 5) {
    return TinyLevel{Join({Plain(1), middle, {goal}}), reward};
  };
  // The reach counts _maxValue less one: 3 + 4 = 7 power, so a bandit of 7 passes after this tile
  // and one of 8 is refused. The money and bank tiles leave out their upper value in the same way,
  // giving 3 + 3 = 6 and 3 + 2 = 5 money.
  const TinyTile powerUp{"power_up_tile", {{"_minValue", 1}, {"_maxValue", 5}}};  // up to +4
  const TinyTile money{"money_tile", {{"_minValue", 1}, {"_maxValue", 4}}};       // up to +3
  const TinyTile bank{"bank_tile", {{"_prizeMin", 1}, {"_prizeMax", 3}}};         // up to +2
  // The money pair is set the wrong way round, with the larger number in _minMoney, so the check
  // must take the larger of the two whatever its name: 3 + 4 = 7 money. Power reaches 3 + 2 = 5,
  // and both gains count on the same track.
  const TinyTile wheel{"spinner_tile",
                       {{"_maxPower", 2}, {"_minPower", 1}, {"_maxMoney", 1}, {"_minMoney", 4}}};
  // Police can be beaten or paid, so one way within reach is enough: (3, 99) and (99, 3) pass, and
  // only (4, 4), beyond both the power and the money of the start, is refused.
  auto police = [](int health, int penalty) {
    return TinyTile{"policemen_tile", {{"_health", health}, {"_moneyPenalti", penalty}}};
  };
  auto ticket = [](int cost) { return TinyTile{"train_win_tile", {{"_ticketCost", cost}}}; };
  auto dog = [](int health) { return TinyTile{"dog_tile", {{"_health", health}}}; };
  // Most limits come as a pair, the last value accepted and the first refused, so a rule that
  // drifts by one either way fails a case. The tutorial cases spell out their whole track because
  // the walks end on t02 and t05 (2 tiles, then 3 more): five plain tiles put the next one on t05,
  // while four and a goal end at t04, too short.
  const std::vector<EdgeCase> cases = {
      {"a bandit as strong as the start", {level({Bandit(3)})}, ""},
      {"a bandit one stronger", {level({Bandit(4)})}, "'t01': field 'BanditTile._health'"},
      {"a dog one stronger", {level({dog(4)})}, "'t01': field 'DogTile._health'"},
      {"a bandit after a power tile's most", {level({powerUp, Bandit(7)})}, ""},
      {"one beyond it", {level({powerUp, Bandit(8)})}, "'t02': field 'BanditTile._health'"},
      {"a gym at the start's money", {level({Gym(3)})}, ""},
      {"a gym a coin dearer", {level({Gym(4)})}, "'t01': field 'GymTile._upgradeCost'"},
      {"a gym after a money tile's most", {level({money, Gym(6)})}, ""},
      {"a coin beyond it", {level({money, Gym(7)})}, "'t02': field 'GymTile._upgradeCost'"},
      {"a gym after a bank's most", {level({bank, Gym(5)})}, ""},
      {"a coin beyond the bank", {level({bank, Gym(6)})}, "'t02': field 'GymTile._upgradeCost'"},
      {"a bandit after the gym's prize", {level({Gym(3), Bandit(5)})}, ""},
      {"one beyond the gym's prize",
       {level({Gym(3), Bandit(6)})},
       "'t02': field 'BanditTile._health'"},
      {"the wheel's larger segments", {level({wheel, Bandit(5), Gym(7)})}, ""},
      {"one beyond the wheel's power",
       {level({wheel, Bandit(6)})},
       "'t02': field 'BanditTile._health'"},
      {"one beyond the wheel's money",
       {level({wheel, Gym(8)})},
       "'t02': field 'GymTile._upgradeCost'"},
      {"a ticket at the start's money", {level({ticket(3)})}, ""},
      {"a ticket a coin dearer", {level({ticket(4)})}, "'t01': field 'TrainWinTile._ticketCost'"},
      {"police beaten by power", {level({police(3, 99)})}, ""},
      {"police paid off with the money", {level({police(99, 3)})}, ""},
      {"police neither beaten nor paid",
       {level({police(4, 4)})},
       "'t01': field 'PolicemenTile._health'"},
      {"the reward carried to a gym of the next level", {level({}, 5), level({Gym(8)})}, ""},
      {"a coin beyond the carried reward",
       {level({}, 5), level({Gym(9)})},
       "level2.json: object 't01': field 'GymTile._upgradeCost'"},
      {"a goal before the end", {level({goal, Plain(1)[0]})}, "'t01': field 'WinTile.type'"},
      // The tutorial walks 2 tiles, then 3 more: neither may end the level, and the track must
      // be long enough for both.
      {"a tutorial over plain and reward tiles",
       {TinyLevel{Join({Plain(2), {money}, Plain(2), {money}, {goal}}), 5, true}},
       ""},
      {"a tutorial onto a hazard",
       {TinyLevel{Join({Plain(5), Hazards(1), {goal}}), 5, true}},
       "'t05': field 'TreeKillerTile.type'"},
      {"a tutorial onto a fight",
       {TinyLevel{Join({Plain(2), {Bandit(1)}, Plain(3), {goal}}), 5, true}},
       "'t02': field 'BanditTile.type'"},
      {"a tutorial onto a ticket",
       {TinyLevel{Join({Plain(2), {ticket(1)}, Plain(3), {goal}}), 5, true}},
       "'t02': field 'TrainWinTile.type'"},
      {"a tutorial onto a gym",
       {TinyLevel{Join({Plain(2), {Gym(1)}, Plain(3), {goal}}), 5, true}},
       ""},
      {"a tutorial whose second walk ends on the goal",
       {TinyLevel{Join({Plain(5), {goal}}), 5, true}},
       "'t05': field 'WinTile.type'"},
      {"a track too short for the tutorial",
       {TinyLevel{Join({Plain(4), {goal}}), 5, true}},
       "field 'GameService._tutorialScenario'"},
      {"a track that ends without a goal", {TinyLevel{Plain(3)}}, "'t02': field 'Tile.type'"},
      // What a tile needs from the level around it: the board's dialog, the dialog's HUD, the
      // fight's meter, the label that shows the player its number.
      {"a gym without the board's gym dialog",
       {TinyLevel{Join({Plain(1), {Gym(3)}, {goal}}),
                  5,
                  false,
                  {{"board", {{"fields", {{"Tiles", {{"_gymView", nullptr}}}}}}}}}},
       "'t01': field 'GymTile.type': the board's _gymView is not set"},
      {"a bank without the board's bank dialog",
       {TinyLevel{Join({Plain(1), {bank}, {goal}}),
                  5,
                  false,
                  {{"board", {{"fields", {{"Tiles", {{"_bankView", nullptr}}}}}}}}}},
       "'t01': field 'BankTile.type': the board's _bankView is not set"},
      {"a gym dialog without the HUD",
       {TinyLevel{Join({Plain(1), {Gym(3)}, {goal}}),
                  5,
                  false,
                  {{"gym", {{"fields", {{"GymView", {{"_inGameView", nullptr}}}}}}}}}},
       "field 'GymView._inGameView'"},
      {"a bandit without its meter",
       {level({{"bandit_tile", {{"_health", 2}, {"_tapToTime", nullptr}}}})},
       "'t01': field 'BanditTile._tapToTime'"},
      {"a bandit without its health label",
       {level({{"bandit_tile", {{"_health", 2}, {"_healthText", nullptr}}}})},
       "'t01': field 'BanditTile._healthText'"},
      {"a money tile without its label",
       {level({{"money_tile", {{"_minValue", 1}, {"_maxValue", 2}, {"_moneyCount", nullptr}}}})},
       "'t01': field 'MoneyTile._moneyCount'"},
  };
  // The checks in the loop are EXPECTs, so a failing case is reported under its name and the rest
  // still run.
  for (const EdgeCase& c : cases) {
    SCOPED_TRACE(c.name);
    TinyBuild build(c.levels);
    auto run = test::ChildProcess::Run(DICETRAIL_BINARY, {"validate", build.Folder()});
    if (c.refused.empty()) {
      EXPECT_EQ(run.exitCode, 0) << run.output;
    } else {
      EXPECT_NE(run.exitCode, 0) << run.output;
      // The exit code alone would also pass if the build were refused for some other reason; the
      // text ties the refusal to the intended tile and field.
      EXPECT_NE(run.output.find(c.refused), std::string::npos) << run.output;
    }
  }
}

}  // namespace
}  // namespace dt
