// The gym: power for money, equal money is enough, too little money leaves the offer open.
#include <string>

#include "encounters/EncounterWorld.h"
#include "offers/GymTile.h"
#include "offers/GymView.h"

namespace dt {
namespace {

// Plays visits to a gym tile that sells power for money through a GymView dialog. Build loads a
// fresh scene and gives the character its money and power, a test may then set the tile's price
// and prize, and ReactTile opens the offer that clicks on claim or close answer. The task stays
// pending until a purchase or a close, so unaffordable taps are checked while it still waits.
class GymTest : public test::GameFixture {
 protected:
  void Build(int money, int power) {
    world_ = test::EncounterWorld();
    LoadCodeScene([&](Scene& s) {
      world_.Build(s);
      GameObject& ui = test::AddCanvas(s, "Ui");
      GameObject& dialog = s.CreateObject("GymDialog", &ui.transform());
      dialog.SetActive(false);
      view_ = &dialog.AddComponent<GymView>();
      view_->_close = &test::AddButton(s, "Close", dialog.transform(), {600, 1000});
      view_->_claim = &test::AddButton(s, "Claim", dialog.transform(), {360, 400});
      view_->_upgratePrice = &test::AddText(s, "Price", dialog.transform());
      view_->_prize = &test::AddText(s, "Prize", dialog.transform());
      view_->_inGameView = world_.hud;
      tile_ = &s.CreateObject("Gym").AddComponent<GymTile>();
      tile_->Initialize(*view_);
    });
    StepFrames(1);
    world_.Start(money, power);
  }

  // Takes off the template, which has the same name as the icons copied from it.
  int Flights(const char* icon) { return test::CountObjectsNamed(scene(), icon) - 1; }

  test::EncounterWorld world_;
  GymView* view_ = nullptr;
  GymTile* tile_ = nullptr;
};

TEST_F(GymTest, PaysWhenTheMoneyReachesThePriceAndIgnoresTapsOtherwise) {
  struct Case {
    int money, price, prize;
    bool buys;
  };
  // The cases sit on both sides of the limit: 3 money against a price of 3 buys and leaves 0, 2
  // against 3 does not, and a price of 0 is met by no money at all.
  const Case cases[] = {
      {3, 3, 2, true}, {2, 3, 2, false}, {10, 4, 6, true}, {0, 0, 1, true}, {0, 1, 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.money << " money, price " << c.price);
    Build(c.money, 5);
    // Set after Build, which makes a new tile, and before ReactTile, whose labels show these
    // values.
    tile_->_upgradeCost = c.price;
    tile_->_prize = c.prize;
    Task<Tile::ResultType> reaction = tile_->ReactTile(*world_.character, *world_.cameraMain);
    EXPECT_TRUE(world_.CameraNear());
    EXPECT_EQ(view_->_prize->GetText(), "+" + std::to_string(c.prize));
    EXPECT_EQ(view_->_upgratePrice->GetText(), "-" + std::to_string(c.price));
    // One tap buys and closes the dialog; a refused offer is tapped three times to show that
    // repeated taps change nothing either.
    const int taps = c.buys ? 1 : 3;
    for (int i = 0; i < taps; ++i) Click(*view_->_claim);
    if (!c.buys) {
      // Nothing changed and the offer waits; closing still leads on.
      EXPECT_FALSE(reaction.IsDone());
      EXPECT_TRUE(view_->gameObject().ActiveSelf());
      EXPECT_EQ(world_.character->Money(), c.money);
      EXPECT_EQ(world_.character->TotalPower(), 5);
      Click(*view_->_close);
    }
    ASSERT_TRUE(reaction.IsDone());
    EXPECT_EQ(reaction.Result(), Tile::ResultType::Null);
    EXPECT_EQ(world_.character->Money(), c.buys ? c.money - c.price : c.money);
    EXPECT_EQ(world_.character->TotalPower(), c.buys ? 5 + c.prize : 5);
    EXPECT_EQ(Flights("PowerIconTemplate"), c.buys ? 1 : 0);
    EXPECT_EQ(Flights("MoneyIconTemplate"), 0);
    EXPECT_TRUE(world_.CameraFar());
    EXPECT_FALSE(view_->gameObject().ActiveSelf());
    EXPECT_EQ(view_->_close->ListenerCount(), 0u);
    EXPECT_EQ(view_->_claim->ListenerCount(), 0u);
  }
}

TEST_F(GymTest, TheDefaultOfferIsOnePowerForOneMoney) {
  // Price and prize are left unset here, so the labels show the tile's own defaults.
  Build(1, 0);
  Task<Tile::ResultType> reaction = tile_->ReactTile(*world_.character, *world_.cameraMain);
  EXPECT_EQ(view_->_prize->GetText(), "+1");
  EXPECT_EQ(view_->_upgratePrice->GetText(), "-1");
  Click(*view_->_claim);
  ASSERT_TRUE(reaction.IsDone());
  EXPECT_EQ(world_.character->Money(), 0);
  EXPECT_EQ(world_.character->TotalPower(), 1);
}

}  // namespace
}  // namespace dt
