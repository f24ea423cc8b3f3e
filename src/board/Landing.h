#pragma once
// What landing on a tile does, said once by the tile's kind (Tile::Model): for a player with some
// power and money, the chances of what follows: the draws and their odds, what is gained or
// lost, what ends the level, what is offered at what price. The tools read it and know no kind:
// the analyser's chain, the level generator, the level check's reach and the bot's weighing.

#include <array>
#include <utility>
#include <vector>

namespace dt {

class CharacterView;
class TileBase;

// Chances of the meter's five strength steps, weakest first.
using StrengthSteps = std::array<double, 5>;
// The strength steps measured at each half-swing time: a faster swing is harder to hit.
using MeterBySwingTime = std::vector<std::pair<float, StrengthSteps>>;

class Landing {
 public:
  enum class End {
    Continue,  // the level goes on
    Win,       // the level is won here
    Lose,      // the level is lost here
    Ride,      // the figure rides on to the end of the track, which wins the level
  };
  struct Outcome {
    double chance = 0;
    int power = 0;
    int money = 0;
    End end = End::Continue;
  };

  // The player before the landing, and what the tools let the model know.
  struct Player {
    int power = 0;
    int money = 0;
    // The player closes every offer of this landing (the tools ask "what if they never buy").
    bool declinesOffers = false;
    // The meter's steps as this player hits them, for every half-swing time not measured.
    StrengthSteps meter = {0, 0, 0, 0, 1};
    // The looks the shops sell (none when null).
    const CharacterView* looks = nullptr;
    // The steps measured by half-swing time; a fight reads the nearest time measured to its
    // own (none or empty: `meter` for every time).
    const MeterBySwingTime* meterBySwingTime = nullptr;
  };

  Landing() = default;
  explicit Landing(const Player& player) { Reset(player); }
  void Reset(const Player& player);

  // What the kind reads.
  [[nodiscard]] int Power() const { return player_.power; }
  [[nodiscard]] int Money() const { return player_.money; }
  [[nodiscard]] const CharacterView* Looks() const { return player_.looks; }
  // The chances of the strength steps on a meter swinging at this half-swing time.
  [[nodiscard]] const StrengthSteps& Meter(float moveTime);
  // An offer at this price: true when this player takes it (the player buys whatever they can
  // afford, unless they decline the offers). Free offers (a prize to claim, a wheel to spin)
  // are offers at price 0.
  [[nodiscard]] bool Offer(int price);

  // What the kind says. Chances of one landing add up to 1.
  void Continue(double chance, int power, int money) { Add(chance, power, money, End::Continue); }
  void Win(double chance, int power, int money) { Add(chance, power, money, End::Win); }
  void Lose(double chance) { Add(chance, player_.power, player_.money, End::Lose); }
  void Ride(double chance, int power, int money) { Add(chance, power, money, End::Ride); }
  // Nothing changes and the level goes on.
  void Stay(double chance = 1) { Continue(chance, player_.power, player_.money); }
  // How long the reaction takes, in game seconds, for the analyser's time model.
  void Takes(double seconds) { seconds_ = seconds; }
  // Calls each(chance, value) for every whole number of [low, high) with equal chance, out of
  // `chance` in all: the engine's integer range. An empty range gives low.
  template <class Each>
  static void Draw(int low, int high, double chance, Each&& each) {
    const int count = high > low ? high - low : 1;
    for (int i = 0; i < count; ++i) each(chance / count, low + i);
  }

  // What the tools read.
  [[nodiscard]] const std::vector<Outcome>& Outcomes() const { return outcomes_; }
  [[nodiscard]] double Seconds() const { return seconds_; }
  [[nodiscard]] bool MadeOffer() const { return offered_; }
  [[nodiscard]] const std::vector<int>& Prices() const { return prices_; }
  [[nodiscard]] const std::vector<float>& MeterTimes() const { return meterTimes_; }

 private:
  void Add(double chance, int power, int money, End end);

  Player player_;
  std::vector<Outcome> outcomes_;
  std::vector<int> prices_;
  std::vector<float> meterTimes_;
  double seconds_ = 0;
  bool offered_ = false;
};

// What the tools derive from a kind's description, the same way for every kind.
namespace landing {

// The description of one landing; false (and nothing said) for a kind that gives none.
bool Describe(const TileBase& tile, const Landing::Player& player, Landing* landing);
// The most power and money a player can have after the tile, from at most `power` and `money`
// before it: the better of stepping over it and of every way of landing on it that goes on.
void Reach(const TileBase& tile, const CharacterView* looks, long long* power, long long* money);
// Whether landing on the tile can end the level for a player with up to this power and money.
bool MayEndTheLevel(const TileBase& tile, const CharacterView* looks, long long power,
                    long long money);
// Whether landing on the tile loses the level whatever the player has.
bool AlwaysLoses(const TileBase& tile, const CharacterView* looks);

}  // namespace landing

}  // namespace dt
