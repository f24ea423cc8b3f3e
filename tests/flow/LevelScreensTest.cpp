// The start menu, the win screen and the lose screen: captions, the order of haptic and
// showing, and when their buttons can be pressed.

#include <gtest/gtest.h>

#include <string>

#include "flow/LevelLoader.h"
#include "flow/LoseView.h"
#include "flow/MenuView.h"
#include "flow/WinView.h"
#include "platform/Canvas.h"
#include "support/GameFixture.h"

namespace dt {
namespace {

using test::GameFixture;

// Builds the menu, win and lose screens in code, with just the parts these tests read or press.
// The three pointers stay null until Build has run, so each test calls it first.
class LevelScreensTest : public GameFixture {
 protected:
  void Build() {
    LoadCodeScene([this](Scene& s) {
      auto& canvas = s.CreateObject("Canvas");
      canvas.AddComponent<Canvas>();
      auto& menuObject = s.CreateObject("Menu", &canvas.transform());
      // Each screen is switched off before its component is added, so a test that later finds it
      // active knows the show call did it.
      menuObject.SetActive(false);
      menu = &menuObject.AddComponent<MenuView>();
      menu->_levelCounter =
          &s.CreateObject("Counter", &menuObject.transform()).AddComponent<Text>();

      auto& winObject = s.CreateObject("Win", &canvas.transform());
      winObject.SetActive(false);
      win = &winObject.AddComponent<WinView>();
      win->_levelIndex = &s.CreateObject("Level", &winObject.transform()).AddComponent<Text>();
      auto& next = s.CreateObject("Next", &winObject.transform());
      next.transform().SetLocalPosition({360, 300, 0});
      win->_next = &next.AddComponent<Button>();

      auto& loseObject = s.CreateObject("Lose", &canvas.transform());
      loseObject.SetActive(false);
      lose = &loseObject.AddComponent<LoseView>();
      auto& restart = s.CreateObject("Restart", &loseObject.transform());
      restart.transform().SetLocalPosition({360, 300, 0});
      lose->_restart = &restart.AddComponent<Button>();
    });
  }
  MenuView* menu = nullptr;
  WinView* win = nullptr;
  LoseView* lose = nullptr;
};

TEST_F(LevelScreensTest, TheMenuShowsTheLevelNumberAndEndsOnATap) {
  Build();
  // The stored index counts from zero and the caption from one, so index 11 reads "LEVEL 12".
  LevelLoader::SetCurrentLevelIndex(11);
  Task<> shown = menu->RunRoutine(menu->ShowMenu());
  EXPECT_TRUE(menu->gameObject().ActiveSelf());
  EXPECT_EQ(menu->_levelCounter->GetText(), "LEVEL 12");
  // Frames without a tap must not end the menu; it waits for input, not for time.
  StepFrames(3);
  EXPECT_FALSE(shown.IsDone());
  // TapAt runs the tap's frame itself, so the task can be checked without another step.
  TapAt({10, 10});
  EXPECT_TRUE(shown.IsDone());
  EXPECT_FALSE(menu->gameObject().ActiveSelf());
}

TEST_F(LevelScreensTest, TheWinScreenWaitsThenPlaysTheHapticBeforeShowing) {
  Build();
  Task<> shown = win->ShowWinView();
  // During the delay the screen is hidden and nothing listens to its button.
  StepSeconds(0.5);
  EXPECT_FALSE(win->gameObject().ActiveSelf());
  EXPECT_EQ(win->_next->ListenerCount(), 0u);
  EXPECT_EQ(HapticCount("success"), 0);
  // The two steps bracket the delay: still hidden after 0.5 seconds, shown by 1.1 in total.
  StepSeconds(0.6);
  ASSERT_TRUE(win->gameObject().ActiveSelf());
  EXPECT_EQ(HapticCount("success"), 1);
  EXPECT_EQ(win->_levelIndex->GetText(), "Level 1");
  Click(*win->_next);
  EXPECT_TRUE(shown.IsDone());
  EXPECT_FALSE(win->gameObject().ActiveSelf());
}

// The reward counts up from +0 as the card comes in and stops on its total, whatever its size.
TEST_F(LevelScreensTest, TheWinScreensRewardCountsUpToItsTotal) {
  // 250 is more than the 75 frames watched below, so the count must jump by several at a time; 0
  // must simply stay at "+0".
  for (int reward : {5, 1, 0, 250}) {
    SCOPED_TRACE(reward);
    Build();
    // Build leaves this text unset, and the win test above runs without it.
    win->_reward = &scene().CreateObject("Reward", &win->transform()).AddComponent<Text>();
    // With no delay the screen shows inside the call, so the starting "+0" can be read before any
    // frame passes.
    win->_startShowDelay = 0;
    win->SetReward(reward);
    Task<> shown = win->ShowWinView();
    ASSERT_TRUE(win->gameObject().ActiveSelf());
    EXPECT_EQ(win->_reward->GetText(), "+0");
    int last = 0;
    for (int frame = 0; frame < 75; ++frame) {
      StepFrames(1);
      const int now = std::stoi(win->_reward->GetText().substr(1));
      // Equal values are allowed because a small reward such as 5 holds each number for many
      // frames.
      EXPECT_GE(now, last) << "it only counts up";
      EXPECT_LE(now, reward);
      last = now;
    }
    EXPECT_EQ(win->_reward->GetText(), "+" + std::to_string(reward));
    Click(*win->_next);
    EXPECT_TRUE(shown.IsDone());
  }
}

TEST_F(LevelScreensTest, AZeroDelayShowsAtOnceWithTheHapticFirst) {
  Build();
  // A zero delay must not cost even one frame: the checks below run with no step after the call.
  lose->_startShowDelay = 0;
  Task<> shown = lose->ShowLoseView();
  EXPECT_TRUE(lose->gameObject().ActiveSelf());
  EXPECT_EQ(HapticCount("failure"), 1);
  Click(*lose->_restart);
  EXPECT_TRUE(shown.IsDone());
  EXPECT_FALSE(lose->gameObject().ActiveSelf());
}

}  // namespace
}  // namespace dt
