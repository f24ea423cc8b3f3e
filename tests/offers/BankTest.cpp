// The bank: a prize drawn in [min, max) at each visit, claimed or declined through the shared
// dialog, which is left hidden and without listeners on every way out.
#include <set>
#include <string>

#include "encounters/EncounterWorld.h"
#include "offers/BankTile.h"
#include "offers/BankView.h"

namespace dt {
namespace {

// Plays visits to a bank tile in a scene built by code: Build wires two tiles to one BankView,
// Visit starts a tile's task, and a click on claim or close lets that task finish. The checks then
// compare the character's money, the HUD text, the camera and the dialog with what the visit
// should have left. Build must come before Visit, and since it loads a new scene and reassigns the
// raw pointers, objects from an earlier Build must not be used afterwards.
class BankTest : public test::GameFixture {
 protected:
  // Ranges are half-open, so the default {1, 2} leaves 1 as the second tile's sole prize.
  void Build(int money, glm::ivec2 firstRange, glm::ivec2 secondRange = {1, 2}) {
    world_ = test::EncounterWorld();
    LoadCodeScene([&](Scene& s) {
      world_.Build(s);
      GameObject& ui = test::AddCanvas(s, "Ui");
      GameObject& dialog = s.CreateObject("BankDialog", &ui.transform());
      dialog.SetActive(false);
      view_ = &dialog.AddComponent<BankView>();
      view_->_close = &test::AddButton(s, "Close", dialog.transform(), {600, 1000});
      view_->_claim = &test::AddButton(s, "Claim", dialog.transform(), {360, 400});
      view_->_prize = &test::AddText(s, "Prize", dialog.transform());
      view_->_inGameView = world_.hud;
      for (int i = 0; i < 2; ++i) {
        auto& tile = s.CreateObject("Bank" + std::to_string(i)).AddComponent<BankTile>();
        const glm::ivec2 range = i == 0 ? firstRange : secondRange;
        tile._prizeMin = range.x;
        tile._prizeMax = range.y;
        tile.Initialize(*view_);
        tiles_[i] = &tile;
      }
    });
    StepFrames(1);
    world_.Start(money, 1);
  }

  Task<Tile::ResultType> Visit(int tile) {
    return tiles_[tile]->ReactTile(*world_.character, *world_.cameraMain);
  }
  // The template carries the same name as its copies, so one is taken off: two objects found mean
  // one flight.
  int MoneyFlights() { return test::CountObjectsNamed(scene(), "MoneyIconTemplate") - 1; }
  // The dialog is shared, so a listener left behind would fire again during the next visit and pay
  // a second time.
  void ExpectClosedClean() {
    EXPECT_FALSE(view_->gameObject().ActiveSelf());
    EXPECT_EQ(view_->_close->ListenerCount(), 0u);
    EXPECT_EQ(view_->_claim->ListenerCount(), 0u);
  }

  test::EncounterWorld world_;
  BankView* view_ = nullptr;
  BankTile* tiles_[2] = {};
};

TEST_F(BankTest, ClaimingPaysAPrizeDrawnInTheRangeWithTheUpperBoundExcluded) {
  struct Case {
    glm::ivec2 range;
    std::set<int> possible;
  };
  const Case cases[] = {{{1, 2}, {1}}, {{5, 8}, {5, 6, 7}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.range.x << " to " << c.range.y);
    // Claiming makes no test on money: it works with none at all.
    Build(0, c.range);
    std::set<int> seen;
    // With uniform draws, the chance that forty visits miss one of three prizes is about 3 *
    // (2/3)^40, under one in a million.
    for (int visit = 0; visit < 40; ++visit) {
      const int before = world_.character->Money();
      Task<Tile::ResultType> reaction = Visit(0);
      EXPECT_TRUE(world_.CameraNear());
      EXPECT_TRUE(view_->gameObject().ActiveSelf());
      const std::string label = view_->_prize->GetText();
      ASSERT_EQ(label[0], '+');
      const int prize = std::stoi(label.substr(1));
      // std::stoi stops at the first non-digit, so "+5x" would also parse as 5; rebuilding the
      // label rejects such text.
      EXPECT_EQ(label, "+" + std::to_string(prize));
      seen.insert(prize);
      Click(*view_->_claim);
      ASSERT_TRUE(reaction.IsDone());
      EXPECT_EQ(reaction.Result(), Tile::ResultType::Null);
      EXPECT_EQ(world_.character->Money(), before + prize);
      EXPECT_EQ(world_.hudMoney->GetText(), std::to_string(before + prize));
      EXPECT_TRUE(world_.CameraFar());
      ExpectClosedClean();
    }
    // Equality of the sets fails both when a prize never turns up and when the excluded upper
    // bound does.
    EXPECT_EQ(seen, c.possible);
  }
}

TEST_F(BankTest, ClosingChangesNothingAndStartsNoFlight) {
  Build(6, {5, 8});
  Task<Tile::ResultType> reaction = Visit(0);
  Click(*view_->_close);
  ASSERT_TRUE(reaction.IsDone());
  EXPECT_EQ(reaction.Result(), Tile::ResultType::Null);
  EXPECT_EQ(world_.character->Money(), 6);
  EXPECT_EQ(MoneyFlights(), 0);
  EXPECT_TRUE(world_.CameraFar());
  ExpectClosedClean();
}

TEST_F(BankTest, TwoBanksShareTheDialogAndEachPaysOnlyItsOwnPrizeOnce) {
  // One-value ranges fix the prizes at 3 and 7, so the total tells which bank paid.
  Build(0, {3, 4}, {7, 8});
  Task<Tile::ResultType> first = Visit(0);
  EXPECT_EQ(view_->_prize->GetText(), "+3");
  Click(*view_->_claim);
  EXPECT_EQ(world_.character->Money(), 3);
  EXPECT_EQ(MoneyFlights(), 1);

  Task<Tile::ResultType> second = Visit(1);
  EXPECT_EQ(view_->_prize->GetText(), "+7");
  Click(*view_->_claim);
  ASSERT_TRUE(second.IsDone());
  EXPECT_EQ(world_.character->Money(), 10);
  EXPECT_EQ(MoneyFlights(), 2);
  // Later presses of the hidden dialog's buttons do nothing.
  view_->_claim->Click();
  view_->_close->Click();
  // Still 3 + 7; a listener surviving from either visit would have added its prize again.
  EXPECT_EQ(world_.character->Money(), 10);
  ExpectClosedClean();
}

}  // namespace
}  // namespace dt
