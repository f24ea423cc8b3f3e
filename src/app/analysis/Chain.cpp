/*
 * Works out a level's win chance, length and final power and money by carrying probabilities
 * through a table of states, without playing games. The constructor does the whole computation: it
 * sizes the tables, plays the tutorial's forced walks, marks the states that can occur, values
 * them from the end backwards, then pushes the start's chances forwards to fill the result. These
 * passes share the flat arrays reachable_, value_ and mass_, and each relies on the one before.
 * Result, Value and Choose then read what is stored.
 */
#include "app/analysis/Chain.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "board/TileBase.h"

namespace dt {
namespace {

// A turn's own time besides the walk and the reaction: the press of the throw button, the dice
// rolling until both lie still, and the pick.
constexpr double kTurnSeconds = 2.4;
constexpr double kStepSeconds = 0.4;
// The tutorial forces two walks: 2 tiles, then 3 more.
constexpr int kTutorialFirst = 2;
constexpr int kTutorialSecond = 5;
// The most states (tile, power, money) the chain counts.
constexpr double kMostStates = 60'000'000;

// Two chances equal but for the rounding of their sums: the choice between them is a tie.
bool AsGood(double a, double b) {
  // The tolerance matters because chances that are equal on paper can differ in their last bits
  // when summed in another order, and such noise would otherwise decide the pick.
  return std::abs(a - b) <= 1e-12;
}

}  // namespace

// The input is copied, but its level stays a pointer that Choose reads again later, so the level
// must be non-null and outlive the Chain.
Chain::Chain(const ChainInput& input) : in_(input) {
  const LevelModel& level = *in_.level;
  tiles_ = static_cast<int>(level.track.size());
  if (tiles_ < 1) throw std::runtime_error("the track has no tiles");
  if (in_.start.empty()) in_.start = {{in_.power, in_.money, 1.0}};
  int power = 0, money = 0;
  for (const StartState& s : in_.start) {
    power = std::max(power, s.power);
    money = std::max(money, s.money);
  }
  // The most a player can have anywhere on the track bounds the states.
  long long mostPower = power, mostMoney = money;
  for (const TrackTile& t : level.track)
    landing::Reach(*t.tile, level.looks, &mostPower, &mostMoney);
  // Adding 1.0 turns the product into a double, so a huge bound cannot overflow an integer, and
  // the check comes before the casts to int and the allocations below.
  if ((mostPower + 1.0) * (mostMoney + 1.0) * tiles_ > kMostStates)
    throw std::runtime_error("power up to " + std::to_string(mostPower) + " and money up to " +
                             std::to_string(mostMoney) +
                             " on this track are too many states to count");
  power = static_cast<int>(mostPower);
  money = static_cast<int>(mostMoney);
  // Zero is a value too, hence one more than the highest. Power up to 9 and money up to 19 on 30
  // tiles make 10 * 20 * 30 = 6000 states.
  powers_ = power + 1;
  moneys_ = money + 1;
  const std::size_t size =
      static_cast<std::size_t>(tiles_) * static_cast<std::size_t>(powers_) * moneys_;
  reachable_.assign(size, 0);
  value_.assign(size, 0.0);
  mass_.assign(size, 0.0);
  result_.loseAt.assign(static_cast<std::size_t>(tiles_), 0.0);

  // The tutorial's two forced walks come first; their outcome never ends the level.
  int first = 0;
  // Start states that are equal add up, and negative stored values count as 0.
  for (const StartState& s : in_.start)
    mass_[Index(0, std::max(s.power, 0), std::max(s.money, 0))] += s.chance;
  // Tile index 5 must exist, so a track of five tiles or fewer skips the forced walks.
  if (level.tutorial && tiles_ > kTutorialSecond) {
    for (int to : {kTutorialFirst, kTutorialSecond}) {
      const int from = first;
      for (int pw = 0; pw < powers_; ++pw)
        for (int m = 0; m < moneys_; ++m) {
          const double p = mass_[Index(from, pw, m)];
          if (p == 0) continue;
          mass_[Index(from, pw, m)] = 0;
          result_.visits[level.track[static_cast<std::size_t>(to)].kind] += p;
          Land(to, pw, m,
               [&](double q, int pw2, int m2, End) { mass_[Index(to, pw2, m2)] += p * q; });
        }
      // Everyone takes this walk, so it counts as a whole turn, which assumes start chances
      // summing to 1. The first walk adds 2.4 + 2 * 0.4 = 3.2 seconds besides the tile's own.
      result_.turns += 1;
      result_.steps += to - from;
      result_.seconds += kTurnSeconds + kStepSeconds * (to - from) +
                         level.track[static_cast<std::size_t>(to)].seconds;
      first = to;
    }
  }
  // The order is fixed: marking reads the mass on the first tile, valuing skips unmarked states,
  // and propagating asks Chance, which needs the finished values.
  MarkReachable(first);
  ComputeValues(first);
  Propagate(first);
}

// Money varies fastest, then power, then tile. With 10 powers and 20 moneys, tile 2, power 3,
// money 4 is (2 * 10 + 3) * 20 + 4 = 464. Nothing is checked here, so callers must pass values
// inside the table.
std::size_t Chain::Index(int tile, int power, int money) const {
  return (static_cast<std::size_t>(tile) * powers_ + power) * moneys_ + money;
}

bool Chain::Inside(int power, int money) const {
  return power >= 0 && power < powers_ && money >= 0 && money < moneys_;
}

// Calls emit once for each outcome of landing on the tile in this state. The outcomes live in the
// shared landing_, so emit must not call Land or Chance, which would refill it during the loop.
// For the same reason two threads must not query one Chain at once.
template <class Emit>
void Chain::Land(int tile, int power, int money, Emit&& emit) const {
  const TrackTile& t = in_.level->track[static_cast<std::size_t>(tile)];
  const bool declines = !in_.declined.empty() && t.kind == in_.declined;
  // Every tile's kind was found to describe itself when the level was read.
  landing::Describe(
      *t.tile, {power, money, declines, in_.strength, in_.level->looks, &in_.strengthBySwingTime},
      &landing_);
  // Clamping keeps every emitted state a valid argument for Index.
  for (const Landing::Outcome& o : landing_.Outcomes())
    emit(o.chance, std::clamp(o.power, 0, powers_ - 1), std::clamp(o.money, 0, moneys_ - 1), o.end);
}

// One pass in track order is enough, since every walk leads to a higher tile. All six numbers are
// followed whatever the pick, so the marks cover any choice.
void Chain::MarkReachable(int firstTile) {
  for (int pw = 0; pw < powers_; ++pw)
    for (int m = 0; m < moneys_; ++m)
      if (mass_[Index(firstTile, pw, m)] > 0) reachable_[Index(firstTile, pw, m)] = 1;
  const int last = tiles_ - 1;
  for (int p = firstTile; p < last; ++p)
    for (int pw = 0; pw < powers_; ++pw)
      for (int m = 0; m < moneys_; ++m) {
        if (!reachable_[Index(p, pw, m)]) continue;
        for (int d = 1; d <= 6 && p + d <= last; ++d)
          Land(p + d, pw, m, [&](double, int pw2, int m2, End end) {
            if (end == End::Continue) reachable_[Index(p + d, pw2, m2)] = 1;
          });
      }
}

// Adds up the outcomes that win at once and, for those that play on, the value of the state
// reached; a loss adds nothing. With 0.25 win, 0.25 lose and 0.5 continuing to a state worth 0.6,
// the chance is 0.25 + 0.3 = 0.55. Values of the tiles ahead must already be known.
double Chain::Chance(int tile, int power, int money, int number) const {
  const int last = tiles_ - 1;
  const int to = tile + number;
  if (to > last) return 1.0;  // the walk runs past the end (or onto the goal, which wins)
  double chance = 0;
  Land(to, power, money, [&](double q, int pw2, int m2, End end) {
    if (end == End::Win || end == End::Ride || (end == End::Continue && to == last)) chance += q;
    if (end == End::Continue && to < last) chance += q * value_[Index(to, pw2, m2)];
  });
  return chance;
}

void Chain::ComputeValues(int firstTile) {
  const int last = tiles_ - 1;
  // From the last tile any number runs past the end, so the win is certain.
  for (int pw = 0; pw < powers_; ++pw)
    for (int m = 0; m < moneys_; ++m) value_[Index(last, pw, m)] = 1.0;
  for (int p = last - 1; p >= firstTile; --p)
    for (int pw = 0; pw < powers_; ++pw)
      for (int m = 0; m < moneys_; ++m) {
        if (!reachable_[Index(p, pw, m)]) continue;
        std::array<double, 7> q{};
        for (int d = 1; d <= 6; ++d) q[static_cast<std::size_t>(d)] = Chance(p, pw, m, d);
        double v = 0;
        // Averages over the 36 ordered throws. If only walking 6 wins, the best pick gets 11/36,
        // as 11 throws show a 6, while the random pick gets 1/6.
        for (int a = 1; a <= 6; ++a)
          for (int b = 1; b <= 6; ++b) {
            const double qa = q[static_cast<std::size_t>(a)], qb = q[static_cast<std::size_t>(b)];
            v += in_.pick == Pick::Best ? std::max(qa, qb) : 0.5 * (qa + qb);
          }
        value_[Index(p, pw, m)] = v / 36.0;
      }
}

// A state outside the table has no values to compare, so the larger number is taken.
int Chain::Choose(int tile, int power, int money, int left, int right) const {
  if (tile < 0 || tile >= tiles_ || !Inside(power, money)) return std::max(left, right);
  const double l = Chance(tile, power, money, left), r = Chance(tile, power, money, right);
  if (!AsGood(l, r)) return l > r ? left : right;
  return std::max(left, right);  // as good either way: the longer walk ends sooner
}

double Chain::Value(int tile, int power, int money) const {
  if (tile < 0 || tile >= tiles_ || !Inside(power, money)) return 0.0;
  return value_[Index(tile, power, money)];
}

// Moves each state's chance on to the states its walks lead to. Going up the track means all the
// mass for a tile has arrived before that tile is read.
void Chain::Propagate(int firstTile) {
  const LevelModel& level = *in_.level;
  const int last = tiles_ - 1;
  double moneyWin = 0, powerWin = 0;
  std::vector<double> atWin(static_cast<std::size_t>(powers_) * moneys_, 0.0);
  auto won = [&](double p, int pw, int m) {
    result_.win += p;
    moneyWin += p * m;
    powerWin += p * pw;
    atWin[static_cast<std::size_t>(pw) * moneys_ + m] += p;
  };
  for (int p = firstTile; p < last; ++p)
    for (int pw = 0; pw < powers_; ++pw)
      for (int m = 0; m < moneys_; ++m) {
        const double here = mass_[Index(p, pw, m)];
        if (here == 0) continue;
        // Adding the chance of being in each state gives the expected turns: a state met with
        // chance 0.25 adds a quarter of a turn.
        result_.turns += here;
        result_.seconds += here * kTurnSeconds;
        std::array<double, 7> taken{};  // chance of walking each number from this state
        if (in_.pick == Pick::Random) {
          for (int d = 1; d <= 6; ++d) taken[static_cast<std::size_t>(d)] = 1.0 / 6.0;
        } else {
          std::array<double, 7> q{};
          for (int d = 1; d <= 6; ++d) q[static_cast<std::size_t>(d)] = Chance(p, pw, m, d);
          for (int a = 1; a <= 6; ++a)
            for (int b = 1; b <= 6; ++b) {
              const double qa = q[static_cast<std::size_t>(a)], qb = q[static_cast<std::size_t>(b)];
              // Ties go to the larger number, as in Choose. If all six are equally good, 6 is
              // taken in 11 of the 36 throws and 1 in just one.
              const int d = !AsGood(qa, qb) ? (qa > qb ? a : b) : std::max(a, b);
              taken[static_cast<std::size_t>(d)] += 1.0 / 36.0;
            }
        }
        for (int d = 1; d <= 6; ++d) {
          const double pd = here * taken[static_cast<std::size_t>(d)];
          if (pd == 0) continue;
          // Only tiles that exist are walked: from tile 18 with the last at 20, a 5 counts 2
          // steps.
          const int to = std::min(p + d, last);
          result_.steps += pd * (to - p);
          result_.seconds += pd * kStepSeconds * (to - p);
          if (p + d > last) {
            // Past the end: the goal reacts, or the level is simply won.
            const TrackTile& goal = level.track.back();
            if (goal.tile->IsGoal()) {
              result_.visits[goal.kind] += pd;
              result_.seconds += pd * goal.seconds;
            }
            won(pd, pw, m);
            continue;
          }
          const TrackTile& landed = level.track[static_cast<std::size_t>(to)];
          result_.visits[landed.kind] += pd;
          result_.seconds += pd * landed.seconds;
          Land(to, pw, m, [&](double q, int pw2, int m2, End end) {
            const double pq = pd * q;
            if (end == End::Lose) {
              result_.loseAt[static_cast<std::size_t>(to)] += pq;
            } else if (end == End::Win || end == End::Ride) {
              // A ride walks on to the end of the track, where the level is won.
              if (end == End::Ride) result_.steps += pq * (last - to);
              won(pq, pw2, m2);
            } else if (to == last) {
              // On the last tile, which is no goal: the next turn ends the level at once.
              result_.turns += pq;
              result_.seconds += pq * kTurnSeconds;
              won(pq, pw2, m2);
            } else {
              mass_[Index(to, pw2, m2)] += pq;
            }
          });
        }
      }
  // Dividing by the win chance makes the figures conditional on winning: 0.3 won with power 5 and
  // 0.1 with power 9 average (1.5 + 0.9) / 0.4 = 6. If no game is won, the means stay 0 and atWin
  // stays empty.
  if (result_.win > 0) {
    result_.moneyAtWin = moneyWin / result_.win;
    result_.powerAtWin = powerWin / result_.win;
    for (int pw = 0; pw < powers_; ++pw)
      for (int m = 0; m < moneys_; ++m) {
        const double p = atWin[static_cast<std::size_t>(pw) * moneys_ + m];
        if (p > 0) result_.atWin.push_back({pw, m, p / result_.win});
      }
  }
}

}  // namespace dt
