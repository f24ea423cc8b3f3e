// Values the game itself can produce, played through the real levels: any number typed into the
// developer field of the dice picker, and a stored worn look that is no longer in the list.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>

#include "board/Character.h"
#include "board/CharacterView.h"
#include "board/Tiles.h"
#include "dice/DicePicker.h"
#include "dice/InGameView.h"
#include "flow/LevelLoader.h"
#include "flow/MenuView.h"
#include "flow/PlayerData.h"
#include "flow/WinView.h"
#include "offers/BarbershopView.h"
#include "offers/BoutiqueView.h"
#include "platform/Text.h"
#include "support/GameFixture.h"

namespace dt {
namespace {

class GameValuesTest : public test::GameFixture {
 protected:
  template <class T>
  T& Find() {
    T* found = scene().FindObjectOfType<T>(true);
    EXPECT_NE(found, nullptr);
    return *found;
  }
  bool Shown(const Component& c) { return c.gameObject().ActiveInHierarchy(); }

  // From the start-up scene to the first turn of the stored level.
  void StartLevel(const std::string& folder) {
    LoadLevels(folder);
    ASSERT_TRUE(RunUntil([&] {
      MenuView* menu = scene().FindObjectOfType<MenuView>(true);
      return menu && Shown(*menu);
    }));
    TapAt({360, 640});
    ASSERT_TRUE(RunUntil([&] { return Shown(*Find<InGameView>()._throwDicesButton); }));
  }
  // One turn picked with the developer field.
  void WalkTyped(const std::string& text) {
    InGameView& hud = Find<InGameView>();
    ASSERT_TRUE(RunUntil([&] { return Shown(*hud._throwDicesButton); }));
    Click(*hud._throwDicesButton);
    DicePicker& picker = Find<DicePicker>();
    ASSERT_TRUE(RunUntil([&] { return Shown(picker); }));
    picker._cheatInputField->SetText(text);
    Click(*picker._dieceCheat);
  }
};

TEST_F(GameValuesTest, ATypedCountThatIsNoWalkLeavesTheFigureWhereItIs) {
  StartLevel("tests/levels/win_loop");
  const int faultsBefore = Log::UnhandledErrorCount();
  Tiles& board = Find<Tiles>();
  // What is typed, and the count the loop receives (text that is no 32-bit number counts 0).
  const std::pair<std::string, int> typed[] = {
      {"0", 0},   {"-5", -5}, {"-2147483648", INT_MIN}, {"99999999999", 0}, {"-99999999999", 0},
      {"abc", 0}, {"", 0}};
  for (const auto& [text, count] : typed) {
    SCOPED_TRACE("typed '" + text + "'");
    log_.Clear();
    WalkTyped(text);
    ASSERT_TRUE(
        RunUntil([&] { return log_.Contains("Chosed digit " + std::to_string(count) + " ."); }));
    // The next turn is offered, with the figure still on the first tile.
    ASSERT_TRUE(RunUntil([&] { return Shown(*Find<InGameView>()._throwDicesButton); }));
    EXPECT_EQ(board.PlayerTile(), 0);
    EXPECT_FALSE(Shown(Find<WinView>()));
  }
  EXPECT_EQ(Log::UnhandledErrorCount(), faultsBefore);
  EXPECT_EQ(LevelLoader::CurrentLevelIndex(), 0);
}

TEST_F(GameValuesTest, TheLargestTypedCountWalksToTheGoalAndWins) {
  for (const std::string text : {"2147483647", "3", "1000"}) {
    SCOPED_TRACE("typed '" + text + "'");
    LevelLoader::SetCurrentLevelIndex(0);
    PlayerData().SetTotalMoney(3);
    StartLevel("tests/levels/win_loop");
    const int faultsBefore = Log::UnhandledErrorCount();
    WalkTyped(text);
    WinView& win = Find<WinView>();
    ASSERT_TRUE(RunUntil([&] { return Shown(win); }));
    EXPECT_TRUE(log_.Contains("Chosed digit " + text + " ."));
    Click(*win._next);
    StepFrames(2);
    EXPECT_EQ(LevelLoader::CurrentLevelIndex(), 1);
    EXPECT_EQ(PlayerData().TotalMoney(), 3 + 5);
    EXPECT_EQ(Log::UnhandledErrorCount(), faultsBefore);
  }
}

// A stored look index outside the list (the list was shortened after it was stored, or the file
// was edited): the figure wears none of the list, and the shop offers up to three of all looks.
TEST_F(GameValuesTest, AStoredLookOutsideTheListStillGetsAShopOffer) {
  struct Case {
    const char* folder;
    bool hair;
  };
  for (const Case c :
       {Case{"tests/levels/boutique", false}, Case{"tests/levels/barbershop", true}}) {
    for (const int stored : {99, -4, INT_MAX, INT_MIN}) {
      SCOPED_TRACE(std::string(c.folder) + " with stored index " + std::to_string(stored));
      PlayerData data;
      if (c.hair) {
        data.SetSelectedHairIndex(stored);
      } else {
        data.SetSelectedBodyIndex(stored);
      }
      StartLevel(c.folder);
      const int faultsBefore = Log::UnhandledErrorCount();
      CharacterView& figure = Find<Character>().GetCharacterView();
      const auto& looks = c.hair ? figure._hairViews : figure._bodyViews;
      EXPECT_TRUE(std::none_of(looks.begin(), looks.end(), [](const Ref<CharacterViewElement>& l) {
        return l->gameObject().ActiveSelf();
      }));

      WalkTyped("1");
      LookShopView& shop = c.hair ? static_cast<LookShopView&>(Find<BarbershopView>())
                                  : static_cast<LookShopView&>(Find<BoutiqueView>());
      ASSERT_TRUE(RunUntil([&] { return Shown(shop); }));
      StepFrames(1);
      EXPECT_EQ(shop.ProductElements().size(), std::min<std::size_t>(3, looks.size()));
      Click(*shop._closeButton);
      ASSERT_TRUE(RunUntil([&] { return Shown(*Find<InGameView>()._throwDicesButton); }));
      EXPECT_EQ(Log::UnhandledErrorCount(), faultsBefore);
      // Nothing was bought, so the stored index stays as it was until a win stores the worn one.
      EXPECT_EQ(c.hair ? data.SelectedHairIndex() : data.SelectedBodyIndex(), stored);
    }
  }
}

// Stored values at the ends of the int range (a hand-edited or very long-played save): money and
// power stop at the end of the range instead of wrapping, and so does the level number.
TEST_F(GameValuesTest, StoredValuesAtTheEndsOfTheRangeSaturate) {
  PlayerData data;
  data.SetTotalMoney(INT_MAX);
  data.SetTotalPower(INT_MAX);
  LevelLoader::SetCurrentLevelIndex(INT_MAX);
  StartLevel("tests/levels/money");
  const int faultsBefore = Log::UnhandledErrorCount();
  EXPECT_EQ(Find<MenuView>()._levelCounter->GetText(), "LEVEL 2147483647");
  WalkTyped("1");  // the money tile pays on top of the largest amount
  ASSERT_TRUE(RunUntil([&] { return Shown(*Find<InGameView>()._throwDicesButton); }));
  EXPECT_EQ(Find<Character>().Money(), INT_MAX);
  WalkTyped("99");
  WinView& win = Find<WinView>();
  ASSERT_TRUE(RunUntil([&] { return Shown(win); }));
  EXPECT_EQ(win._levelIndex->GetText(), "Level 2147483647");
  EXPECT_EQ(data.TotalMoney(), INT_MAX);
  EXPECT_EQ(LevelLoader::CurrentLevelIndex(), INT_MAX);
  EXPECT_EQ(Log::UnhandledErrorCount(), faultsBefore);
}

}  // namespace
}  // namespace dt
