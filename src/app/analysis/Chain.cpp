/*
 * Works out a level's win chance, turns, time and losses from chances alone, without playing
 * games. A state is a tile with the power and money held there, and the flat tables for
 * reachability, value and mass share one index. The constructor does all the work in a fixed
 * order: tutorial walks, reachable states forwards, win chances backwards, then the start's mass
 * forwards into the result. Land alone describes what a tile does, and each pass calls it with its
 * own receiver. Afterwards Choose and Value answer questions about single states from the finished
 * tables.
 */
#include "app/analysis/Chain.h"

#include <algorithm>
#include <stdexcept>

namespace dt {
namespace {

// A turn's own time besides the walk and the reaction: the press of the throw button, the dice
// rolling until both lie still, and the pick.
constexpr double kTurnSeconds = 2.4;
// Counted per tile walked, so a walk of 5 tiles adds 2 seconds.
constexpr double kStepSeconds = 0.4;
// The tutorial forces two walks: 2 tiles, then 3 more.
constexpr int kTutorialFirst = 2;
// This is the tile reached, not the length of the walk: 2 + 3 = 5.
constexpr int kTutorialSecond = 5;

// The upper end is excluded: 2 and 5 give the three values 2, 3 and 4. When high is not above low,
// low is the single value.
int DrawCount(int low, int high) {
  return high > low ? high - low : 1;
}

// Upper bound of what one landing can add, used to size the tables. It must keep up with Land: a
// gain missing here would be cut off there by the clamps.
int MostGained(const TileModel& t, const LevelModel& level, bool power) {
  auto most = [](const std::vector<LookModel>& looks) {
    int m = 0;
    for (auto& l : looks) m = std::max(m, l.power);
    return m;
  };
  switch (t.kind) {
    case TileKind::Money:
    case TileKind::Bank:
      // The highest amount drawn is high - 1, or low when the range is empty.
      return power ? 0 : std::max(t.high - 1, t.low);
    case TileKind::PowerUp:
      return power ? std::max(t.high - 1, t.low) : 0;
    case TileKind::Gym:
      return power ? t.low : 0;
    case TileKind::Spinner:
      return power ? std::max(t.low, t.high) : std::max(t.extra, t.extra2);
    case TileKind::Barbershop:
      return power ? most(level.hairs) : 0;
    case TileKind::Boutique:
      return power ? most(level.bodies) : 0;
    default:
      return 0;
  }
}

}  // namespace

// The time depends on the kind alone, so an offer that is declined or too dear counts as long as
// one that is bought.
double ReactionSeconds(TileKind kind) {
  switch (kind) {
    case TileKind::Money:
    case TileKind::PowerUp:
      return 0.7;  // the icon's flight
    case TileKind::Bank:
    case TileKind::Gym:
    case TileKind::TrainWin:
      return 0.3;  // a tap on the dialog
    case TileKind::Barbershop:
    case TileKind::Boutique:
      return 1.3;  // a tap, then the shop's second before the camera moves back
    case TileKind::Spinner:
      return 5.3;  // one or two turns of 2 s, 1 s more, the prize pause
    case TileKind::Bandit:
    case TileKind::Dog:
    case TileKind::Policemen:
      return 2.5;  // the swing until the tap, the damage shown 1 s, the outcome 1 s
    case TileKind::TrainKiller:
    case TileKind::TreeKiller:
      return 1.3;
    case TileKind::Win:
      return 1.0;
    case TileKind::Plain:
      return 0.0;
  }
  return 0.0;
}

// Copies the input but keeps just a pointer to the level, which must outlive the chain because
// Choose still reads it.
Chain::Chain(const ChainInput& input) : in_(input) {
  const LevelModel& level = *in_.level;
  tiles_ = static_cast<int>(level.track.size());
  if (tiles_ < 1) throw std::runtime_error("the track has no tiles");
  // The single power and money count only when no spread of starts is given.
  if (in_.start.empty()) in_.start = {{in_.power, in_.money, 1.0}};
  int power = 0, money = 0;
  for (const StartState& s : in_.start) {
    power = std::max(power, s.power);
    money = std::max(money, s.money);
  }
  // Adds up the gains as if each tile were landed on, which no walk can exceed because it only
  // moves forwards. Start power 3 and two PowerUp tiles that draw 1 to 3 give 3 + 3 + 3 = 9.
  for (const TileModel& t : level.track) {
    power += std::max(MostGained(t, level, true), 0);
    money += std::max(MostGained(t, level, false), 0);
  }
  // One more than the highest amount, since 0 needs a place too.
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
  // Negative amounts are raised to 0 to be valid indices, and starts that become equal add their
  // chances.
  for (const StartState& s : in_.start)
    mass_[Index(0, std::max(s.power, 0), std::max(s.money, 0))] += s.chance;
  // A track without tile 5 has no room for the forced walks and is treated like a normal level.
  if (level.tutorial && tiles_ > kTutorialSecond) {
    for (int to : {kTutorialFirst, kTutorialSecond}) {
      const int from = first;
      for (int pw = 0; pw < powers_; ++pw)
        for (int m = 0; m < moneys_; ++m) {
          // The mass is moved on to the next forced tile and split by what that tile does. How the
          // landing ends is ignored here.
          const double p = mass_[Index(from, pw, m)];
          if (p == 0) continue;
          mass_[Index(from, pw, m)] = 0;
          result_.visits[static_cast<int>(level.track[static_cast<std::size_t>(to)].kind)] += p;
          Land(to, pw, m,
               [&](double q, int pw2, int m2, End) { mass_[Index(to, pw2, m2)] += p * q; });
        }
      // The whole start makes this walk, so turns, steps and time are added unweighted; this
      // relies on start chances that add up to 1.
      result_.turns += 1;
      result_.steps += to - from;
      result_.seconds += kTurnSeconds + kStepSeconds * (to - from) +
                         ReactionSeconds(level.track[static_cast<std::size_t>(to)].kind);
      first = to;
    }
  }
  // The order matters: the first pass reads the mass on the starting tile, the second fills values
  // for marked states only, and the third chooses dice by those values.
  MarkReachable(first);
  ComputeValues(first);
  Propagate(first);
}

// Money varies fastest, then power, then tile. With 10 powers and 20 moneys, tile 2, power 3,
// money 4 gives (2 * 10 + 3) * 20 + 4 = 464. Nothing is checked here, so callers must pass amounts
// inside the tables.
std::size_t Chain::Index(int tile, int power, int money) const {
  return (static_cast<std::size_t>(tile) * powers_ + power) * moneys_ + money;
}

bool Chain::Inside(int power, int money) const {
  return power >= 0 && power < powers_ && money >= 0 && money < moneys_;
}

// Calls emit once per outcome with its chance, the new power and money, and how it ends. The same
// outcome may come several times, so receivers must add up and not overwrite. A case that returns
// has reported everything; one that breaks leaves the state unchanged and falls to the last line.
template <class Emit>
void Chain::Land(int tile, int power, int money, Emit&& emit) const {
  const TileModel& t = in_.level->track[static_cast<std::size_t>(tile)];
  // Only offers look at this flag; money, power-ups, fights and endings happen regardless.
  const bool declined = (in_.declined >> static_cast<int>(t.kind)) & 1u;
  // Keeps results inside the tables, so a loss stops at 0.
  auto clampPower = [&](int v) { return std::clamp(v, 0, powers_ - 1); };
  auto clampMoney = [&](int v) { return std::clamp(v, 0, moneys_ - 1); };
  switch (t.kind) {
    case TileKind::Money:
    case TileKind::PowerUp:
    case TileKind::Bank: {
      if (t.kind == TileKind::Bank && declined) break;
      const int count = DrawCount(t.low, t.high);
      for (int i = 0; i < count; ++i) {
        const int v = t.low + i;
        if (t.kind == TileKind::PowerUp)
          emit(1.0 / count, clampPower(power + v), money, End::Continue);
        else
          emit(1.0 / count, power, clampMoney(money + v), End::Continue);
      }
      return;
    }
    case TileKind::Gym:
      // Here low is the power gained and high the price. A player who cannot pay leaves with
      // nothing changed.
      if (!declined && money >= t.high) {
        emit(1.0, clampPower(power + t.low), clampMoney(money - t.high), End::Continue);
        return;
      }
      break;
    case TileKind::Spinner:
      if (declined) break;
      // Eight equal segments: max power, max money, min power, min money, twice each.
      emit(0.25, clampPower(power + t.low), money, End::Continue);
      emit(0.25, power, clampMoney(money + t.extra), End::Continue);
      emit(0.25, clampPower(power + t.high), money, End::Continue);
      emit(0.25, power, clampMoney(money + t.extra2), End::Continue);
      return;
    case TileKind::Barbershop:
    case TileKind::Boutique: {
      if (declined) break;
      // The shop lists up to three of the looks not worn (the first look is worn unless one
      // was bought), in random order; the first affordable row is bought.
      const auto& all = t.kind == TileKind::Barbershop ? in_.level->hairs : in_.level->bodies;
      std::vector<LookModel> offered(all.begin() + (all.empty() ? 0 : 1), all.end());
      if (offered.empty()) break;
      const int n = static_cast<int>(offered.size());
      const int shown = std::min(n, 3);
      // Every ordered choice of `shown` rows out of n is equally likely.
      std::vector<int> order(static_cast<std::size_t>(n));
      // The sorted order is the first permutation, which next_permutation needs in order to visit
      // them all.
      for (int i = 0; i < n; ++i) order[static_cast<std::size_t>(i)] = i;
      int arrangements = 0;
      std::vector<std::pair<int, int>> outcomes;  // (price, power); price -1: nothing bought
      do {
        // Takes the first shown row that the money covers; -1 remains when all are too dear.
        int bought = -1;
        for (int k = 0; k < shown && bought < 0; ++k)
          if (money >= offered[static_cast<std::size_t>(order[static_cast<std::size_t>(k)])].price)
            bought = order[static_cast<std::size_t>(k)];
        outcomes.push_back(bought < 0 ? std::pair(-1, 0)
                                      : std::pair(offered[static_cast<std::size_t>(bought)].price,
                                                  offered[static_cast<std::size_t>(bought)].power));
        ++arrangements;
        // Puts the hidden rest in descending order, so the next permutation changes the shown
        // rows. Each ordered choice thus comes up once: 5 looks with 3 shown take 60 rounds
        // instead of 120.
        std::reverse(order.begin() + shown, order.end());
      } while (std::next_permutation(order.begin(), order.end()));
      // The outcomes are reported only now because their chance needs the final number of
      // arrangements.
      for (auto& [price, gain] : outcomes) {
        if (price < 0)
          emit(1.0 / arrangements, power, money, End::Continue);
        else
          emit(1.0 / arrangements, clampPower(power + gain), clampMoney(money - price),
               End::Continue);
      }
      return;
    }
    case TileKind::TrainWin:
      // The price is low. Without the money, or when declined, the player simply stays on the
      // track.
      if (!declined && money >= t.low) {
        emit(1.0, power, money - t.low, End::Win);
        return;
      }
      break;
    case TileKind::Bandit:
    case TileKind::Dog:
    case TileKind::Policemen:
      // Goes through the strength steps with their chances. Damage is the step's share of the
      // power and must reach low: at power 10 a step of 0.8 deals 8, enough against 7. After too
      // weak a hit, policemen can still be paid off with high; otherwise the level is lost.
      for (int s = 0; s < 5; ++s) {
        const double p = in_.strength[static_cast<std::size_t>(s)];
        if (p == 0) continue;
        const float damage = kStrengthStep[static_cast<std::size_t>(s)] * static_cast<float>(power);
        if (damage >= static_cast<float>(t.low))
          emit(p, power, money, End::Continue);
        else if (t.kind == TileKind::Policemen && money >= t.high)
          emit(p, power, money - t.high, End::Continue);
        else
          emit(p, power, money, End::Lose);
      }
      return;
    case TileKind::TrainKiller:
    case TileKind::TreeKiller:
      emit(1.0, power, money, End::Lose);
      return;
    case TileKind::Win:
      emit(1.0, power, money, End::Win);
      return;
    case TileKind::Plain:
      break;
  }
  // Plain tiles and offers not taken end here, so the full chance goes on unchanged.
  emit(1.0, power, money, End::Continue);
}

// Marks what any die number can reach, not just the numbers the pick would take, because the
// values of rejected walks are needed for comparison. Tiles are taken in rising order, so a tile
// is complete before it is expanded.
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

// Win chance if this number is walked from this state. It reads values of tiles further on, so
// those must be final. A loss adds nothing, and a survived landing on the last tile counts as won.
double Chain::Chance(int tile, int power, int money, int number) const {
  const int last = tiles_ - 1;
  const int to = tile + number;
  if (to > last) return 1.0;  // the walk runs past the end (or onto the goal, which wins)
  double chance = 0;
  Land(to, power, money, [&](double q, int pw2, int m2, End end) {
    if (end == End::Win || (end == End::Continue && to == last)) chance += q;
    if (end == End::Continue && to < last) chance += q * value_[Index(to, pw2, m2)];
  });
  return chance;
}

// Works from the end backwards, since a tile's value depends on up to six tiles after it.
void Chain::ComputeValues(int firstTile) {
  const int last = tiles_ - 1;
  // Standing on the last tile wins with the next turn. Chance does not read this row; it is there
  // for Value.
  for (int pw = 0; pw < powers_; ++pw)
    for (int m = 0; m < moneys_; ++m) value_[Index(last, pw, m)] = 1.0;
  for (int p = last - 1; p >= firstTile; --p)
    for (int pw = 0; pw < powers_; ++pw)
      for (int m = 0; m < moneys_; ++m) {
        if (!reachable_[Index(p, pw, m)]) continue;
        // Slot 0 stays unused so that a die's number is its index.
        std::array<double, 7> q{};
        for (int d = 1; d <= 6; ++d) q[static_cast<std::size_t>(d)] = Chance(p, pw, m, d);
        double v = 0;
        for (int a = 1; a <= 6; ++a)
          for (int b = 1; b <= 6; ++b) {
            const double qa = q[static_cast<std::size_t>(a)], qb = q[static_cast<std::size_t>(b)];
            // The best pick takes the better die, the random pick the mean of both: chances of 0.2
            // and 0.6 count as 0.6 or 0.4. Dividing by the 36 throws follows below.
            v += in_.pick == Pick::Best ? std::max(qa, qb) : 0.5 * (qa + qb);
          }
        value_[Index(p, pw, m)] = v / 36.0;
      }
}

// Picks the number with the higher win chance. A state outside the tables has no values to
// compare, so the larger number is returned.
int Chain::Choose(int tile, int power, int money, int left, int right) const {
  if (tile < 0 || tile >= tiles_ || !Inside(power, money)) return std::max(left, right);
  const double l = Chance(tile, power, money, left), r = Chance(tile, power, money, right);
  if (l != r) return l > r ? left : right;
  return std::max(left, right);  // as good either way: the longer walk ends sooner
}

// Returns 0 also for states outside the tables or not marked as reachable, so 0 does not prove
// that a state is lost.
double Chain::Value(int tile, int power, int money) const {
  if (tile < 0 || tile >= tiles_ || !Inside(power, money)) return 0.0;
  return value_[Index(tile, power, money)];
}

// Pushes the chance of being in each state forwards and adds up the expected figures on the way.
// Rising tile order guarantees that all mass has arrived at a tile before it is read.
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
        // Each state costs one turn weighted by its chance, which sums to the expected number of
        // turns.
        result_.turns += here;
        result_.seconds += here * kTurnSeconds;
        std::array<double, 7> taken{};  // chance of walking each number from this state
        if (in_.pick == Pick::Random) {
          // Picking one of two fair dice at random is the same as throwing one die.
          for (int d = 1; d <= 6; ++d) taken[static_cast<std::size_t>(d)] = 1.0 / 6.0;
        } else {
          std::array<double, 7> q{};
          for (int d = 1; d <= 6; ++d) q[static_cast<std::size_t>(d)] = Chance(p, pw, m, d);
          for (int a = 1; a <= 6; ++a)
            for (int b = 1; b <= 6; ++b) {
              const double qa = q[static_cast<std::size_t>(a)], qb = q[static_cast<std::size_t>(b)];
              // Must break ties exactly like Choose, or the figures would describe a different
              // player. If larger numbers are always better, 6 is walked in 11 of 36 throws and 1
              // in just one.
              const int d = qa != qb ? (qa > qb ? a : b) : std::max(a, b);
              taken[static_cast<std::size_t>(d)] += 1.0 / 36.0;
            }
        }
        for (int d = 1; d <= 6; ++d) {
          const double pd = here * taken[static_cast<std::size_t>(d)];
          if (pd == 0) continue;
          // Steps and walking time stop at the last tile: a 6 from two tiles before it counts as 2
          // steps.
          const int to = std::min(p + d, last);
          result_.steps += pd * (to - p);
          result_.seconds += pd * kStepSeconds * (to - p);
          if (p + d > last) {
            // Past the end: the goal reacts, or the level is simply won.
            const bool goal = level.track.back().kind == TileKind::Win;
            if (goal) result_.visits[static_cast<int>(TileKind::Win)] += pd;
            result_.seconds += goal ? pd * ReactionSeconds(TileKind::Win) : 0;
            won(pd, pw, m);
            continue;
          }
          const TileKind kind = level.track[static_cast<std::size_t>(to)].kind;
          result_.visits[static_cast<int>(kind)] += pd;
          result_.seconds += pd * ReactionSeconds(kind);
          Land(to, pw, m, [&](double q, int pw2, int m2, End end) {
            const double pq = pd * q;
            if (end == End::Lose) {
              result_.loseAt[static_cast<std::size_t>(to)] += pq;
            } else if (end == End::Win) {
              // The tiles left between the train and the end count as steps, but no walking time
              // is added for them.
              if (kind == TileKind::TrainWin) result_.steps += pq * (last - to);
              won(pq, pw2, m2);
            } else if (to == last) {
              // On the last tile, which is no goal: the next turn ends the level at once.
              result_.turns += pq;
              result_.seconds += pq * kTurnSeconds;
              won(pq, pw2, m2);
            } else {
              // The target lies further on, so this mass is picked up later in the same sweep.
              mass_[Index(to, pw2, m2)] += pq;
            }
          });
        }
      }
  // Dividing by the win chance turns the sums into figures for winners alone: a mass of 0.1 in a
  // level won half the time becomes 0.2. Without a win nothing is divided and the spread stays
  // empty.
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
