// The level loop on the shipped levels, driven like a player: the tutorial's forced turns, a
// won level (progress, reward, reports, next scene) and a lost one (replayed from the save).

#include <gtest/gtest.h>

#include <functional>

#include "board/Character.h"
#include "board/Tiles.h"
#include "dice/DicePicker.h"
#include "dice/InGameView.h"
#include "encounters/TapToTime.h"
#include "flow/GameService.h"
#include "flow/LevelLoader.h"
#include "flow/LoseView.h"
#include "flow/MenuView.h"
#include "flow/PlayerData.h"
#include "flow/SettingsView.h"
#include "flow/WinView.h"
#include "offers/BankView.h"
#include "platform/AnalyticsClient.h"
#include "platform/Image.h"
#include "platform/Sound.h"
#include "platform/Store.h"
#include "platform/Text.h"
#include "platform/TraceRecording.h"
#include "support/GameFixture.h"

namespace dt {
namespace {

using test::GameFixture;

class GameLoopTest : public GameFixture {
 protected:
  GameLoopTest() : analytics(AnalyticsClient::Settings{}) {
    AnalyticsClient::SetInstance(&analytics);
  }
  ~GameLoopTest() override { AnalyticsClient::SetInstance(nullptr); }

  template <class T>
  T& Find() {
    T* found = scene().FindObjectOfType<T>(true);
    EXPECT_NE(found, nullptr);
    return *found;
  }
  bool Shown(const Component& c) { return c.gameObject().ActiveInHierarchy(); }
  void StartLevel() {
    // The start-up scene loads the stored level first.
    ASSERT_TRUE(RunUntil([&] {
      MenuView* menu = scene().FindObjectOfType<MenuView>(true);
      return menu && Shown(*menu);
    }));
    TapAt({360, 640});
    ASSERT_TRUE(RunUntil([&] { return Shown(*Find<InGameView>()._throwDicesButton); }));
  }
  // One turn: throw, wait for the picker, then pick with the developer field.
  void WalkTyped(int steps) {
    InGameView& hud = Find<InGameView>();
    ASSERT_TRUE(RunUntil([&] { return Shown(*hud._throwDicesButton); }));
    Click(*hud._throwDicesButton);
    DicePicker& picker = Find<DicePicker>();
    ASSERT_TRUE(RunUntil([&] { return Shown(picker); }));
    picker._cheatInputField->SetText(std::to_string(steps));
    Click(*picker._dieceCheat);
  }
  AnalyticsClient analytics;
};

TEST_F(GameLoopTest, AFreshGameStartsWithTheStoredDefaultsAndTheTutorialsForcedDice) {
  LoadLevels("levels");
  StartLevel();
  Character& character = Find<Character>();
  EXPECT_EQ(character.TotalPower(), 3);
  EXPECT_EQ(character.Money(), 3);
  InGameView& hud = Find<InGameView>();
  EXPECT_TRUE(hud.ThrowTutorialEnabled());
  EXPECT_TRUE(hud.PickLeftDiceTutorialEnabled());

  // First tutorial turn: the dice land on 2 and 6; only the left number can be picked.
  Click(*hud._throwDicesButton);
  DicePicker& picker = Find<DicePicker>();
  ASSERT_TRUE(RunUntil([&] { return Shown(picker); }));
  EXPECT_EQ(picker._dice1Image->GetSprite(), "dice_2");
  EXPECT_EQ(picker._dice2Image->GetSprite(), "dice_6");
  EXPECT_TRUE(picker._dice1->Interactable());
  EXPECT_FALSE(picker._dice2->Interactable());
  Click(*picker._dice2);
  EXPECT_TRUE(Shown(picker)) << "the right die cannot be picked in the tutorial";
  Click(*picker._dice1);
  EXPECT_FALSE(hud.ThrowTutorialEnabled());
  EXPECT_TRUE(hud.PickLeftDiceTutorialEnabled());
  Tiles& board = Find<Tiles>();
  ASSERT_TRUE(RunUntil([&] { return board.PlayerTile() == 2 && Shown(*hud._throwDicesButton); }));

  // Second tutorial turn: 3 and 5, both hints on.
  EXPECT_TRUE(hud.ThrowTutorialEnabled());
  Click(*hud._throwDicesButton);
  ASSERT_TRUE(RunUntil([&] { return Shown(picker); }));
  EXPECT_EQ(picker._dice1Image->GetSprite(), "dice_3");
  EXPECT_EQ(picker._dice2Image->GetSprite(), "dice_5");
  Click(*picker._dice1);
  // Five steps from the start stands the bank; the player declines it.
  BankView& bank = Find<BankView>();
  ASSERT_TRUE(RunUntil([&] { return Shown(bank); }));
  EXPECT_EQ(board.PlayerTile(), 5);
  Click(*bank._close);
  ASSERT_TRUE(RunUntil([&] { return Shown(*hud._throwDicesButton); }));
  EXPECT_FALSE(hud.ThrowTutorialEnabled());
  EXPECT_FALSE(hud.PickLeftDiceTutorialEnabled());
  EXPECT_FALSE(log_.Contains("Chosed digit 2 .")) << "the tutorial's turns are not the loop's";
}

// What the player sees of the two hints: shown in the hierarchy, with their arrow and their
// bubble's words inside the screen, whether or not the throw button or the picker shows.
struct HintsSeen {
  bool throwHint;
  bool pickLeftHint;
  bool operator==(const HintsSeen&) const = default;
};
void PrintTo(const HintsSeen& h, std::ostream* os) {
  *os << "throw hint " << (h.throwHint ? "shown" : "hidden") << ", pick-left hint "
      << (h.pickLeftHint ? "shown" : "hidden");
}

bool OnScreen(GameObject& hint) {
  if (!hint.ActiveInHierarchy()) return false;
  const Text* words = hint.GetComponentInChildren<Text>();
  const Image* arrow = hint.GetComponent<Image>();
  if (!words || !arrow || words->GetText().empty()) return false;
  for (const Transform* part : {&hint.transform(), &words->transform()}) {
    const glm::vec3 p = part->Position();
    if (p.x < 0 || p.x > 720 || p.y < 0 || p.y > 1280) return false;
  }
  return true;
}

TEST_F(GameLoopTest, TheTutorialsHintsShowOnScreenExactlyAsItsStepsSay) {
  LoadLevels("levels");
  StartLevel();
  InGameView& hud = Find<InGameView>();
  DicePicker& picker = Find<DicePicker>();
  Tiles& board = Find<Tiles>();
  const Transform& figure = Find<Character>().transform();
  auto seen = [&] {
    return HintsSeen{OnScreen(*hud._throwTutorial), OnScreen(*hud._pickLeftDiceTutorial)};
  };
  // Every frame until `done`, the hints on screen are `expected`; fails on the first frame off.
  auto holdsUntil = [&](HintsSeen expected, const std::function<bool()>& done, const char* when) {
    for (int frame = 0; frame < 60 * 60 && !done(); ++frame) {
      ASSERT_EQ(seen(), expected) << when << ", frame " << frame;
      StepFrames(1);
    }
    ASSERT_TRUE(done()) << when;
  };
  const HintsSeen both{true, true}, pickLeftOnly{false, true}, none{false, false};

  EXPECT_EQ(seen(), both) << "at the first throw";
  Click(*hud._throwDicesButton);
  holdsUntil(
      both, [&] { return Shown(picker); }, "while the first dice roll");
  EXPECT_EQ(seen(), both) << "while the first pick waits";
  Click(*picker._dice1);
  glm::vec3 from = figure.Position();
  bool walked = false;
  holdsUntil(
      pickLeftOnly,
      [&] {
        walked |= glm::distance(figure.Position(), from) > 0.01f;
        return board.PlayerTile() == 2 && Shown(*hud._throwDicesButton);
      },
      "during the first walk");
  EXPECT_TRUE(walked) << "the checks above ran while the figure walked";

  EXPECT_EQ(seen(), both) << "at the second throw";
  Click(*hud._throwDicesButton);
  holdsUntil(
      both, [&] { return Shown(picker); }, "while the second dice roll");
  Click(*picker._dice1);
  BankView& bank = Find<BankView>();
  from = figure.Position();
  walked = false;
  holdsUntil(
      both,
      [&] {
        walked |= glm::distance(figure.Position(), from) > 0.01f;
        return Shown(bank);
      },
      "during the second walk");
  EXPECT_TRUE(walked) << "the checks above ran while the figure walked";
  EXPECT_EQ(seen(), both) << "while the second walk's tile reacts";
  Click(*bank._close);
  ASSERT_TRUE(RunUntil([&] { return Shown(*hud._throwDicesButton); }));
  EXPECT_EQ(seen(), none) << "once the tutorial is over";
}

TEST_F(GameLoopTest, AWonLevelStoresTheProgressGrantsTheRewardReportsAndLoadsTheNextScene) {
  LevelLoader::SetCurrentLevelIndex(1);  // level 2: no tutorial
  LoadLevels("levels");
  StartLevel();
  WalkTyped(99);  // past the end: the goal reacts
  WinView& win = Find<WinView>();
  ASSERT_TRUE(RunUntil([&] { return Shown(win); }));
  EXPECT_TRUE(log_.Contains("Chosed digit 99 ."));
  Character& character = Find<Character>();
  const int moneyAtWin = character.Money();
  const int reward = Find<GameService>()._levelReward;
  EXPECT_EQ(win._levelIndex->GetText(), "Level 2");
  // The whole win is already stored while the screen shows: a player who leaves here comes back
  // to the next level with the reward. The HUD gets the reward only at Next.
  EXPECT_EQ(PlayerData().TotalMoney(), moneyAtWin + reward);
  EXPECT_EQ(LevelLoader::CurrentLevelIndex(), 2);
  EXPECT_EQ(Store::Current()->GroupDepth(), 0);
  EXPECT_EQ(Find<InGameView>()._moneyText->GetText(), std::to_string(moneyAtWin));
  Click(*win._next);
  EXPECT_TRUE(log_.Contains("Win"));
  EXPECT_TRUE(log_.Contains("_currentLevel 2 , _currentSceneIndex 3"));
  StepFrames(2);
  EXPECT_EQ(scene().BuildIndex(), 3);
  EXPECT_EQ(PlayerData().TotalMoney(), moneyAtWin + reward);
  EXPECT_EQ(LevelLoader::CurrentLevelIndex(), 2);

  std::vector<std::string> order;
  for (auto& e : Trace::Recorded()) {
    if (e["event"] == "analytics_event") order.push_back(e["name"]);
    if (e["event"] == "analytics_send") order.push_back("send");
  }
  ASSERT_GE(order.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(order.begin(), order.begin() + 4),
            (std::vector<std::string>{"level_start", "send", "level_finish", "send"}));
  auto finish = TraceEvents("analytics_event")[1]["params"];
  EXPECT_EQ(finish[0]["value"], 1);
  EXPECT_EQ(finish[1]["value"], "win");
  EXPECT_EQ(finish[3]["value"], 100);
}

TEST_F(GameLoopTest, ALostLevelReloadsTheSceneAndKeepsOnlyWhatTheLastWinStored) {
  LevelLoader::SetCurrentLevelIndex(1);
  PlayerData().SetTotalMoney(10);
  // The six earlier levels, whose level 2 this walk knows.
  LoadLevels("tests/levels/six_frame");
  StartLevel();
  // Tile 8 of level 2 is a falling branch.
  WalkTyped(1);  // a money tile: money rises in this attempt only
  ASSERT_TRUE(RunUntil([&] { return Shown(*Find<InGameView>()._throwDicesButton); }));
  EXPECT_GT(Find<Character>().Money(), 10);
  WalkTyped(7);
  LoseView& lose = Find<LoseView>();
  ASSERT_TRUE(RunUntil([&] { return Shown(lose); }));
  Click(*lose._restart);
  EXPECT_TRUE(log_.Contains("Lose"));
  StepFrames(2);
  EXPECT_EQ(scene().BuildIndex(), 2);
  EXPECT_EQ(LevelLoader::CurrentLevelIndex(), 1);
  StartLevel();
  EXPECT_EQ(Find<Character>().Money(), 10);
  EXPECT_EQ(TraceEvents("analytics_event")[1]["params"][1]["value"], "lose");
}

TEST_F(GameLoopTest, ATapOnASwitchBelongsToTheSwitchAlone) {
  LevelLoader::SetCurrentLevelIndex(1);  // level 2: a dog three tiles in
  LoadLevels("tests/levels/six_frame");
  ASSERT_TRUE(RunUntil([&] {
    MenuView* shown = scene().FindObjectOfType<MenuView>(true);
    return shown && Shown(*shown);
  }));
  MenuView& menu = Find<MenuView>();
  SettingsView& settings = Find<SettingsView>();
  const bool soundBefore = Sound::Enabled();

  // The switch flips, and the start menu, which ends on a tap anywhere, stays.
  Click(*settings._soundButton);
  StepFrames(2);
  EXPECT_NE(Sound::Enabled(), soundBefore);
  EXPECT_TRUE(Shown(menu)) << "the start menu took the switch's tap";
  TapAt({360, 640});
  InGameView& hud = Find<InGameView>();
  ASSERT_TRUE(RunUntil([&] { return Shown(*hud._throwDicesButton); }));

  // The dog's meter swings until a tap that is not on a button decides the fight.
  WalkTyped(3);
  TapToTime& meter = Find<TapToTime>();
  ASSERT_TRUE(RunUntil([&] { return Shown(meter); }));
  StepFrames(5);
  Click(*settings._soundButton);
  StepFrames(5);
  EXPECT_EQ(Sound::Enabled(), soundBefore);
  auto decided = [&] {
    for (const std::string& line : log_.Lines())
      if (line.rfind("tap to time result", 0) == 0) return true;
    return false;
  };
  EXPECT_FALSE(decided()) << "the meter took the switch's tap";
  TapAt({360, 400});
  EXPECT_TRUE(RunUntil(decided));
}

// The lose screen names what lost the level, a hazard or a fight, and keeps its own words.
TEST_F(GameLoopTest, TheLoseScreenSaysWhatLostTheLevel) {
  struct Case {
    const char* what;
    int steps;
    bool fight;
    const char* line;
  };
  const Case cases[] = {{"the falling branch", 8, false, "A branch fell on you!"},
                        {"the dog", 3, true, "The dog was too strong!"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LevelLoader::SetCurrentLevelIndex(1);  // level 2: a dog three tiles in, a branch at eight
    PlayerData().SetTotalPower(1);
    LoadLevels("tests/levels/six_frame");
    StartLevel();
    WalkTyped(c.steps);
    if (c.fight) {
      // The weakest blow of a figure of power 1 loses to any dog.
      ASSERT_TRUE(RunUntil([&] { return Shown(Find<TapToTime>()); }));
      StepFrames(2);
      TapAt({360, 400});
    }
    LoseView& lose = Find<LoseView>();
    ASSERT_TRUE(RunUntil([&] { return Shown(lose); }));
    ASSERT_NE(lose._reason.Get(), nullptr);
    EXPECT_EQ(lose._reason->GetText(), c.line);
    EXPECT_TRUE(lose._reason->gameObject().ActiveInHierarchy());
  }
}

}  // namespace
}  // namespace dt
