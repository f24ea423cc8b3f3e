// The money and power tiles: amounts drawn once when loaded in [min, max), the counter updated
// before the icon flies, and the reaction ending when the icon has arrived.
#include <set>
#include <string>
#include <vector>

#include "encounters/EncounterWorld.h"
#include "encounters/MoneyTile.h"
#include "encounters/PowerUpTile.h"
#include "platform/ParticleSystem.h"

namespace dt {
namespace {

// Checks how money and power tiles draw their amount and how they pay it out. Build creates any
// number of tile pairs with the same range, each wired to its own parts and to the shared HUD,
// then starts the character with money 10 and power 20. The first test compares many drawn values
// with the full set of possible ones. The second starts one reaction per kind, checks the totals
// before a frame passes, and then steps until the icon has landed.
class RewardTilesTest : public test::GameFixture {
 protected:
  // One reward tile of each kind with its animator, icon, smoke and label.
  void Build(int minValue, int maxValue, int copies = 1) {
    world_ = test::EncounterWorld();
    // Build runs several times within a test. Without clearing, index 0 would still point at a
    // tile of an earlier scene.
    money_.clear();
    power_.clear();
    LoadCodeScene([&](Scene& s) {
      world_.Build(s);
      for (int i = 0; i < copies; ++i) {
        GameObject& coinTile = s.CreateObject("MoneyTile");
        auto& money = coinTile.AddComponent<MoneyTile>();
        money._minValue = minValue;
        money._maxValue = maxValue;
        Parts parts = AddParts(s, coinTile);
        money._money = parts.animator;
        money._moneyIcon = parts.icon;
        money._smoke = parts.smoke;
        money._moneyCount = parts.label;
        money.Initialize(*world_.hud);
        money_.push_back(&money);

        GameObject& gymTile = s.CreateObject("PowerUpTile");
        auto& power = gymTile.AddComponent<PowerUpTile>();
        power._minValue = minValue;
        power._maxValue = maxValue;
        // Reusing the variable is fine because the money tile has already copied the pointers out
        // of it.
        parts = AddParts(s, gymTile);
        power._dumbBell = parts.animator;
        power._dumbBellIcon = parts.icon;
        power._smoke = parts.smoke;
        power._powerCount = parts.label;
        power.Initialize(*world_.hud);
        power_.push_back(&power);
      }
    });
    StepFrames(1);
    // Different starting numbers show which of the two totals a reward went to.
    world_.Start(10, 20);
  }

  struct Parts {
    Animator* animator;
    GameObject* icon;
    ParticleSystem* smoke;
    WorldText* label;
  };
  static Parts AddParts(Scene& s, GameObject& tile) {
    Parts parts;
    parts.animator = &s.CreateObject("Prop", &tile.transform()).AddComponent<Animator>();
    // The animator starts disabled, and the icon and smoke inactive, so the later checks prove
    // that the reaction switched them on.
    parts.animator->SetEnabled(false);
    parts.icon = &s.CreateObject("Icon", &tile.transform());
    parts.icon->SetActive(false);
    GameObject& smoke = s.CreateObject("Smoke", &tile.transform());
    smoke.SetActive(false);
    parts.smoke = &smoke.AddComponent<ParticleSystem>();
    parts.label = &s.CreateObject("Amount", &tile.transform()).AddComponent<WorldText>();
    return parts;
  }

  test::EncounterWorld world_;
  std::vector<MoneyTile*> money_;
  std::vector<PowerUpTile*> power_;
};

TEST_F(RewardTilesTest, DrawsEachAmountOnceInTheRangeWithTheUpperBoundExcluded) {
  struct Case {
    int min, max;
    std::set<int> possible;
  };
  // Two rows cover special ranges: an empty one, [5, 5), yields its minimum 5, and [-2, 1) crosses
  // zero and can yield -2, -1 or 0.
  const Case cases[] = {
      {1, 10, {1, 2, 3, 4, 5, 6, 7, 8, 9}}, {5, 5, {5}}, {3, 4, {3}}, {-2, 1, {-2, -1, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "[" << c.min << ", " << c.max << ")");
    // 150 pairs give 300 draws per range. With even odds among nine values, the chance of missing
    // any of them is far below one in a billion.
    Build(c.min, c.max, 150);
    std::set<int> seen;
    for (std::size_t i = 0; i < money_.size(); ++i) {
      seen.insert(money_[i]->_value);
      seen.insert(power_[i]->_value);
      EXPECT_EQ(money_[i]->_moneyCount->GetText(), std::to_string(money_[i]->_value));
      EXPECT_EQ(power_[i]->_powerCount->GetText(), std::to_string(power_[i]->_value));
    }
    // Equality checks both directions: no value lies outside the range, and each value in it does
    // turn up.
    EXPECT_EQ(seen, c.possible);
  }
}

TEST_F(RewardTilesTest, TheCounterChangesAtOnceAndTheReactionEndsWhenTheIconHasArrived) {
  for (bool isMoney : {true, false}) {
    SCOPED_TRACE(isMoney ? "money" : "power");
    // The range [4, 5) holds only 4, which makes the totals predictable: money 10 + 4 = 14, power
    // 20 + 4 = 24.
    Build(4, 5);
    // The two tile types are unrelated to each other, so one arm is cast to the base to give the
    // conditional a common type.
    Tile& tile = isMoney ? static_cast<Tile&>(*money_[0]) : *power_[0];
    GameObject& icon = isMoney ? *money_[0]->_moneyIcon : *power_[0]->_dumbBellIcon;
    Animator& prop = isMoney ? *money_[0]->_money : *power_[0]->_dumbBell;
    ParticleSystem& smoke = isMoney ? *money_[0]->_smoke : *power_[0]->_smoke;
    Text& counter = isMoney ? *world_.hudMoney : *world_.hudPower;

    Task<Tile::ResultType> reaction = tile.ReactTile(*world_.character, *world_.cameraMain);
    // No frame has passed: the total and the counter already show the reward.
    EXPECT_EQ(world_.character->Money(), isMoney ? 14 : 10);
    EXPECT_EQ(world_.character->TotalPower(), isMoney ? 20 : 24);
    EXPECT_EQ(counter.GetText(), isMoney ? "14" : "24");
    EXPECT_TRUE(world_.CameraFar());
    EXPECT_TRUE(smoke.gameObject().ActiveSelf());
    EXPECT_TRUE(prop.Enabled());
    EXPECT_TRUE(icon.ActiveSelf());

    StepFrames(39);  // 0.65 s: still flying
    EXPECT_FALSE(reaction.IsDone());
    EXPECT_TRUE(icon.ActiveSelf());
    // 39 + 6 = 45 frames, so the flight must end between 0.65 s and 0.75 s.
    StepFrames(6);  // 0.75 s
    ASSERT_TRUE(reaction.IsDone());
    EXPECT_EQ(reaction.Result(), Tile::ResultType::Null);
    EXPECT_FALSE(icon.ActiveSelf());
    // The label keeps the drawn amount.
    EXPECT_EQ((isMoney ? money_[0]->_moneyCount->GetText() : power_[0]->_powerCount->GetText()),
              "4");
  }
}

}  // namespace
}  // namespace dt
