/*
 * Collects what a tile's Model says about one landing and draws conclusions from it. Describe
 * resets a Landing for one player and has the tile fill it; the functions after it repeat that for
 * a few chosen players and compare the outcomes.
 */
#include "board/Landing.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "board/TileBase.h"

namespace dt {

void Landing::Reset(const Player& player) {
  player_ = player;
  outcomes_.clear();
  prices_.clear();
  meterTimes_.clear();
  seconds_ = 0;
  offered_ = false;
}

const StrengthSteps& Landing::Meter(float moveTime) {
  if (std::find(meterTimes_.begin(), meterTimes_.end(), moveTime) == meterTimes_.end())
    meterTimes_.push_back(moveTime);
  const MeterBySwingTime* measured = player_.meterBySwingTime;
  if (!measured || measured->empty()) return player_.meter;
  const auto* nearest = &measured->front();
  // The strict comparison keeps the earlier entry on a tie: with times 1 and 2 measured, 1.75
  // reads 2 and 1.5 reads 1.
  for (const auto& entry : *measured)
    if (std::fabs(entry.first - moveTime) < std::fabs(nearest->first - moveTime)) nearest = &entry;
  return nearest->second;
}

bool Landing::Offer(int price) {
  offered_ = true;
  // Recorded whether or not the player takes the offer.
  prices_.push_back(price);
  return !player_.declinesOffers && player_.money >= price;
}

void Landing::Add(double chance, int power, int money, End end) {
  // Impossible outcomes are dropped, so a check for a certain end does not trip over one with
  // chance 0.
  if (chance > 0) outcomes_.push_back({chance, power, money, end});
}

namespace landing {
namespace {

int ToInt(long long v) {
  // Half the int range leaves the tile's model room to add to the figures: 10,000,000,000 becomes
  // 1,073,741,823.
  return static_cast<int>(std::clamp<long long>(v, INT_MIN / 2, INT_MAX / 2));
}

// Every strength step possible: the tools that ask what can happen, not how often.
constexpr StrengthSteps kAnyStep = {0.2, 0.2, 0.2, 0.2, 0.2};

}  // namespace

bool Describe(const TileBase& tile, const Landing::Player& player, Landing* landing) {
  landing->Reset(player);
  return tile.Model(*landing);
}

void Reach(const TileBase& tile, const CharacterView* looks, long long* power, long long* money) {
  // Starting from the figures before the tile covers stepping over it.
  long long mostPower = *power, mostMoney = *money;
  Landing landing;
  // Declining counts too, as buying may leave less money.
  for (bool declines : {false, true}) {
    if (!Describe(tile, {ToInt(*power), ToInt(*money), declines, kAnyStep, looks}, &landing))
      return;
    for (const Landing::Outcome& o : landing.Outcomes()) {
      if (o.end == Landing::End::Lose) continue;
      mostPower = std::max<long long>(mostPower, o.power);
      mostMoney = std::max<long long>(mostMoney, o.money);
    }
  }
  *power = mostPower;
  *money = mostMoney;
}

bool MayEndTheLevel(const TileBase& tile, const CharacterView* looks, long long power,
                    long long money) {
  Landing landing;
  // The poorest and the richest player: a fight is lost by the first, a ticket bought by the
  // second.
  for (long long p : {0LL, power})
    for (long long m : {0LL, money}) {
      // A tile without a description counts as one that may end the level.
      if (!Describe(tile, {ToInt(p), ToInt(m), false, kAnyStep, looks}, &landing)) return true;
      for (const Landing::Outcome& o : landing.Outcomes())
        if (o.end != Landing::End::Continue) return true;
    }
  return false;
}

bool AlwaysLoses(const TileBase& tile, const CharacterView* looks) {
  Landing landing;
  // Tries a player with nothing and one with a million of both; a single outcome other than a loss
  // settles it.
  for (int wealth : {0, 1'000'000}) {
    if (!Describe(tile, {wealth, wealth, false, kAnyStep, looks}, &landing)) return false;
    for (const Landing::Outcome& o : landing.Outcomes())
      if (o.end != Landing::End::Lose) return false;
  }
  return true;
}

}  // namespace landing

}  // namespace dt
