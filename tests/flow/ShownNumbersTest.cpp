// The numbers the screens show, read after the value behind them changed: the level number on
// the menu and the win screen, the reward on the win screen, the money on the HUD of the next
// level, for levels of different rewards and for any stored level index (a damaged save may hold
// a negative one), which must load its level scene once and show the menu.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "board/Character.h"
#include "dice/DicePicker.h"
#include "dice/InGameView.h"
#include "flow/GameService.h"
#include "flow/LevelLoader.h"
#include "flow/MenuView.h"
#include "flow/PlayerData.h"
#include "flow/WinView.h"
#include "platform/Store.h"
#include "platform/Text.h"
#include "support/GameFixture.h"

namespace dt {
namespace {

class ShownNumbersTest : public test::GameFixture {
 protected:
  template <class T>
  T& Find() {
    T* found = scene().FindObjectOfType<T>(true);
    EXPECT_NE(found, nullptr);
    return *found;
  }
  bool Shown(const Component& c) { return c.gameObject().ActiveInHierarchy(); }
  bool MenuShown() {
    MenuView* menu = scene().FindObjectOfType<MenuView>(true);
    return menu && Shown(*menu);
  }
  void WalkTyped(int steps) {
    InGameView& hud = Find<InGameView>();
    ASSERT_TRUE(RunUntil([&] { return Shown(*hud._throwDicesButton); }));
    Click(*hud._throwDicesButton);
    DicePicker& picker = Find<DicePicker>();
    ASSERT_TRUE(RunUntil([&] { return Shown(picker); }));
    picker._cheatInputField->SetText(std::to_string(steps));
    Click(*picker._dieceCheat);
  }
};

TEST_F(ShownNumbersTest, AnyStoredLevelIndexLoadsItsLevelOnceAndShowsTheMenu) {
  // The shipped build has 30 level scenes (build indices 1 to 30).
  // A negative index (only a damaged save holds one) plays as index 0.
  struct Case {
    int stored, played, scene;
    const char* counter;
  };
  const Case cases[] = {
      {0, 0, 1, "LEVEL 1"},       {29, 29, 30, "LEVEL 30"}, {30, 30, 1, "LEVEL 31"},
      {-1, 0, 1, "LEVEL 1"},      {-30, 0, 1, "LEVEL 1"},   {-31, 0, 1, "LEVEL 1"},
      {INT_MIN, 0, 1, "LEVEL 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("stored index " + std::to_string(c.stored));
    LevelLoader::SetCurrentLevelIndex(c.stored);
    log_.Clear();
    LoadLevels("levels");
    ASSERT_TRUE(RunUntil([&] { return MenuShown(); }, 5));
    StepSeconds(2);  // the menu stays: nothing loads the scene again
    EXPECT_TRUE(MenuShown());
    EXPECT_EQ(scene().BuildIndex(), c.scene);
    EXPECT_EQ(log_.Count("_currentLevel " + std::to_string(c.played) + " , _currentSceneIndex " +
                         std::to_string(c.scene)),
              1);
    EXPECT_EQ(Find<MenuView>()._levelCounter->GetText(), c.counter);
    EXPECT_EQ(LevelLoader::CurrentLevelIndex(), c.played);
    EXPECT_EQ(Store::Current()->GetInt(LevelLoader::kCurrentLevelIndexKey, 0), c.stored)
        << "loading changes no progress";
  }
}

TEST_F(ShownNumbersTest, TheWinScreenAndTheNextHudShowTheRewardOfTheLevelWon) {
  // Levels 2, 5 and 30 pay 6, 9 and 34.
  struct Case {
    int index, reward;
  };
  for (const Case& c : {Case{1, 6}, Case{4, 9}, Case{29, 34}}) {
    SCOPED_TRACE("level index " + std::to_string(c.index));
    PlayerData().SetTotalMoney(11);
    LevelLoader::SetCurrentLevelIndex(c.index);
    LoadLevels("levels");
    ASSERT_TRUE(RunUntil([&] { return MenuShown(); }));
    EXPECT_EQ(Find<MenuView>()._levelCounter->GetText(), "LEVEL " + std::to_string(c.index + 1));
    TapAt({360, 640});
    ASSERT_TRUE(RunUntil([&] { return Shown(*Find<InGameView>()._throwDicesButton); }));
    EXPECT_EQ(Find<GameService>()._levelReward, c.reward);
    EXPECT_EQ(Find<InGameView>()._moneyText->GetText(), "11");
    WalkTyped(99);
    WinView& win = Find<WinView>();
    ASSERT_TRUE(RunUntil([&] { return Shown(win); }));
    const int moneyAtWin = Find<Character>().Money();
    EXPECT_EQ(win._levelIndex->GetText(), "Level " + std::to_string(c.index + 1));
    ASSERT_NE(win._reward.Get(), nullptr);
    // The card counts the reward up from nothing, never past it, and stays on it.
    std::vector<int> counted;
    for (int frame = 0; frame < 90; ++frame) {
      const std::string shown = win._reward->GetText();
      ASSERT_EQ(shown.rfind('+', 0), 0u) << shown;
      counted.push_back(std::stoi(shown.substr(1)));
      StepFrames(1);
    }
    EXPECT_EQ(counted.front(), 0);
    EXPECT_TRUE(std::is_sorted(counted.begin(), counted.end()));
    EXPECT_EQ(counted.back(), c.reward);
    EXPECT_EQ(win._reward->GetText(), "+" + std::to_string(c.reward));
    EXPECT_EQ(PlayerData().TotalMoney(), moneyAtWin + c.reward);
    EXPECT_EQ(Find<InGameView>()._moneyText->GetText(), std::to_string(moneyAtWin))
        << "the HUD gets the reward at Next";
    // The frame drawn as Next is handled (the last one of this level) shows it.
    std::string drawnMoney;
    engine().SetDrawHook([&](Scene& drawn) {
      if (InGameView* hud = drawn.FindObjectOfType<InGameView>(true))
        drawnMoney = hud->_moneyText->GetText();
    });
    Click(*win._next);
    engine().SetDrawHook(nullptr);
    EXPECT_EQ(drawnMoney, std::to_string(moneyAtWin + c.reward));
    ASSERT_TRUE(RunUntil([&] { return MenuShown(); }));
    EXPECT_EQ(scene().BuildIndex(), (c.index + 1) % 30 + 1);
    EXPECT_EQ(Find<MenuView>()._levelCounter->GetText(), "LEVEL " + std::to_string(c.index + 2));
    TapAt({360, 640});
    ASSERT_TRUE(RunUntil([&] { return Shown(*Find<InGameView>()._throwDicesButton); }));
    EXPECT_EQ(Find<InGameView>()._moneyText->GetText(), std::to_string(moneyAtWin + c.reward));
  }
}

}  // namespace
}  // namespace dt
