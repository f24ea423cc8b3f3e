// Buttons: a click fires on release over the button the press began on, handlers may change
// the listener list and continue the game from inside the click.

#include <gtest/gtest.h>

#include "common/ButtonUtility.h"
#include "platform/Button.h"
#include "platform/Canvas.h"
#include "support/GameFixture.h"

namespace dt {
namespace {

using test::GameFixture;

// Runs two buttons in a scene built in code and checks what a click sets off. Each test calls
// Build first, since the pointers to the buttons are null until then, and then adds listeners or
// awaiting tasks. Input comes either from the fixture's Click or from pointer events sent frame by
// frame.
class ButtonTest : public GameFixture {
 protected:
  Button* MakeButton(Scene& s, const char* name, glm::vec3 at, Transform* canvas) {
    auto& go = s.CreateObject(name, canvas);
    go.transform().SetLocalPosition(at);
    return &go.AddComponent<Button>();
  }
  void Build() {
    LoadCodeScene([this](Scene& s) {
      auto& canvas = s.CreateObject("Canvas");
      canvas.AddComponent<Canvas>();
      // The buttons stand 400 apart on x, so a pointer at {100, 100} meets only the first and one
      // at {500, 100} only the second.
      first = MakeButton(s, "First", {100, 100, 0}, &canvas.transform());
      second = MakeButton(s, "Second", {500, 100, 0}, &canvas.transform());
    });
    StepFrames(1);
  }
  Button* first = nullptr;
  Button* second = nullptr;
};

Task<int> ContinueAfterClick(Button& button, std::vector<std::string>* log) {
  co_await ButtonUtility::WaitForClick(button);
  log->push_back("continued");
  co_return 1;
}

TEST_F(ButtonTest, AHandlerThatRemovesListenersAndCompletesATaskContinuesTheGame) {
  Build();
  std::vector<std::string> log;
  first->AddListener([&] {
    log.push_back("handler");
    first->RemoveAllListeners();
  });
  // The task runs at once up to its wait, so its listener goes in between the two lambdas. That
  // gives the order handler, continued, third.
  Task<int> game = ContinueAfterClick(*first, &log);
  first->AddListener([&] { log.push_back("third"); });
  Click(*first);
  // Every listener of the click ran, from a copy, though the first removed them all.
  EXPECT_EQ(log, (std::vector<std::string>{"handler", "continued", "third"}));
  EXPECT_TRUE(game.IsDone());
  // The list is empty by now, so a second click must leave the log at 3 entries.
  Click(*first);
  EXPECT_EQ(log.size(), 3u);
}

TEST_F(ButtonTest, WaitingForAClickLeavesNoListenerOnTheButtonOnceTheClickIsTaken) {
  Build();
  Task<> one = ButtonUtility::WaitForClick(*first);
  Task<> two = ButtonUtility::WaitForClick(*first);
  // Both waits have registered already, with no frame run in between.
  EXPECT_EQ(first->ListenerCount(), 2u);
  Click(*first);
  EXPECT_TRUE(one.IsDone());
  EXPECT_TRUE(two.IsDone());
  EXPECT_EQ(first->ListenerCount(), 0u);
}

TEST_F(ButtonTest, AClickNeedsThePressAndReleaseOnTheSameButton) {
  Build();
  int clicks = 0;
  first->AddListener([&] { ++clicks; });
  Input::BeginFrame();
  Input::PointerDown({100, 100});
  engine().Frame(kFrame);
  Input::BeginFrame();
  Input::PointerUp({500, 100});  // released over the other button
  engine().Frame(kFrame);
  EXPECT_EQ(clicks, 0);
  first->SetInteractable(false);
  Click(*first);
  EXPECT_EQ(clicks, 0);
  first->SetInteractable(true);
  Click(*first);
  EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, RemoveAllListenersKeepsTheLevelDataOnes) {
  Build();
  GameObject* shown = nullptr;
  shown = &scene().CreateObject("Shown");
  shown->SetActive(false);
  // The target is held in the button's own field and not as a listener. It starts inactive, so
  // finding it active proves that the click reached it.
  first->_onClickShow.push_back(Ref<GameObject>(shown));
  first->AddListener([] {});
  first->RemoveAllListeners();
  Click(*first);
  EXPECT_TRUE(shown->ActiveSelf());
}

}  // namespace
}  // namespace dt
