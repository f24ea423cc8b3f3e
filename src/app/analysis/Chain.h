#pragma once
// The exact figures of a level: a Markov chain over (tile, power, money). Each turn two fair
// dice are thrown and one number is chosen; the walk and the end of the track are fixed, and
// what landing on a tile does is what its kind says (Tile::Model): known distributions (reward
// draws, the wheel's eight segments, the shop's shuffled rows) except the fights, which depend
// on the strength steps of the timing meter: those come in as a measured distribution.
//
// The player buys what the autoplay bot buys (every offer it can afford, the first affordable
// shop row) unless an offer kind is declined. "Best" picks the number with the higher chance
// to win from there on (computed backwards over the track); "Random" picks either with equal
// chance.

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "app/analysis/LevelModel.h"
#include "board/Landing.h"

namespace dt {

// Power and money at the start of a level, with their chance.
struct StartState {
  int power = 3;
  int money = 3;
  double chance = 1;
};
using StartStates = std::vector<StartState>;

enum class Pick { Best, Random };

struct ChainInput {
  const LevelModel* level = nullptr;
  Pick pick = Pick::Best;
  int power = 3;  // at the start of the level (the stored values), when `start` is empty
  int money = 3;
  StartStates start;  // otherwise: the spread of the stored values (chances summing to 1)
  StrengthSteps strength = {0, 0, 0, 0, 1};  // the meter's steps (StrengthSteps: weakest first)
  // The meter's steps by half-swing time, each fight reading the nearest to its own (empty:
  // `strength` for every fight).
  MeterBySwingTime strengthBySwingTime;
  std::string declined;  // the player closes the offers of this kind ("" none)
};

struct ChainResult {
  double win = 0;
  double turns = 0;            // expected turns to the end of the level, won or lost
  double steps = 0;            // expected tiles walked
  double seconds = 0;          // expected game time, from the per-turn and per-reaction durations
  std::vector<double> loseAt;  // chance that the level is lost on each tile
  double moneyAtWin = 0;       // expected money and power at the goal, given a win
  double powerAtWin = 0;
  StartStates atWin;  // power and money at the goal, given a win (chances summing to 1)
  std::map<std::string, double> visits;  // expected landings on each kind of tile
};

class Chain {
 public:
  explicit Chain(const ChainInput& input);
  const ChainResult& Result() const { return result_; }
  // The chance to win from a state, for the best pick (0 outside the states reachable).
  double Value(int tile, int power, int money) const;
  // The number a best-pick player takes of the two shown.
  int Choose(int tile, int power, int money, int left, int right) const;

 private:
  using End = Landing::End;
  template <class Emit>
  void Land(int tile, int power, int money, Emit&& emit) const;
  double Chance(int tile, int power, int money, int number) const;  // after choosing number
  std::size_t Index(int tile, int power, int money) const;
  bool Inside(int power, int money) const;
  void MarkReachable(int firstTile);
  void ComputeValues(int firstTile);
  void Propagate(int firstTile);

  ChainInput in_;
  int tiles_ = 0, powers_ = 0, moneys_ = 0;
  std::vector<std::uint8_t> reachable_;
  std::vector<double> value_;
  std::vector<double> mass_;
  ChainResult result_;
  mutable Landing landing_;  // reused for every landing the chain asks about
};

}  // namespace dt
