// The frame loop: the order of one frame, starts before the first step, routines, waits, the
// deferred load and a reload while tasks and routines are pending.

#include <gtest/gtest.h>

#include <optional>

#include "common/RoutineUtility.h"
#include "platform/Engine.h"
#include "platform/Routine.h"
#include "support/GameFixture.h"

namespace dt {
namespace {

using test::GameFixture;

std::vector<std::string>* gEvents = nullptr;

class Recorder : public Component {
 public:
  void Awake() override { gEvents->push_back("Awake"); }
  void OnEnable() override { gEvents->push_back("OnEnable"); }
  void Start() override {
    gEvents->push_back("Start");
    StartRoutine(EveryFrame());
    StartRoutine(EveryFixedStep());
  }
  void FixedUpdate() override { gEvents->push_back("FixedUpdate"); }
  void Update() override { gEvents->push_back("Update"); }
  void LateUpdate() override { gEvents->push_back("LateUpdate"); }
  Routine<> EveryFrame() {
    for (;;) {
      co_await NextFrame();
      gEvents->push_back("Routine");
    }
  }
  Routine<> EveryFixedStep() {
    for (;;) {
      co_await NextFixedStep();
      gEvents->push_back("AfterPhysics");
    }
  }
};

class FrameLoopTest : public GameFixture {
 protected:
  FrameLoopTest() { gEvents = &events; }
  ~FrameLoopTest() override { gEvents = nullptr; }
  std::vector<std::string> events;
};

TEST_F(FrameLoopTest, OneFrameRunsItsPassesInOrder) {
  LoadCodeScene([](Scene& s) { s.CreateObject("A").AddComponent<Recorder>(); });
  EXPECT_EQ(events, (std::vector<std::string>{"Awake", "OnEnable"}));
  events.clear();
  // The first 1/60 s frame holds no full 0.02 s fixed step; the second holds one.
  StepFrames(1);
  EXPECT_EQ(events, (std::vector<std::string>{"Start", "Update", "LateUpdate"}));
  events.clear();
  StepFrames(1);
  EXPECT_EQ(events, (std::vector<std::string>{"FixedUpdate", "AfterPhysics", "Update", "Routine",
                                              "LateUpdate"}));
}

TEST_F(FrameLoopTest, AnInactiveObjectWakesWhenFirstActivated) {
  GameObject* hidden = nullptr;
  LoadCodeScene([&](Scene& s) {
    hidden = &s.CreateObject("Hidden");
    hidden->SetActive(false);
    hidden->AddComponent<Recorder>();
  });
  StepFrames(2);
  EXPECT_TRUE(events.empty());
  hidden->SetActive(true);
  EXPECT_EQ(events, (std::vector<std::string>{"Awake", "OnEnable"}));
}

TEST_F(FrameLoopTest, LerpRoutineAtSixtyFramesASecond) {
  std::vector<float> values;
  Component* owner = nullptr;
  LoadCodeScene([&](Scene& s) { owner = &s.CreateObject("Owner").AddComponent<Component>(); });
  owner->StartRoutine(RoutineUtility::LerpRoutine([&](float t) { values.push_back(t); }, 0.4f));
  EXPECT_TRUE(values.empty());  // no call in the frame it starts, never a call with 0
  StepFrames(30);
  ASSERT_GE(values.size(), 25u);
  for (int i = 0; i < 23; ++i) EXPECT_NEAR(values[i], (i + 1) / 24.0f, 1e-4f) << i;
  // The last call inside the loop carries 1 or a little above; then exactly 1, once.
  EXPECT_GE(values[values.size() - 2], 0.999f);
  EXPECT_LE(values[values.size() - 2], 1.0f + 1.0f / 24 + 1e-4f);
  EXPECT_EQ(values.back(), 1.0f);
}

TEST_F(FrameLoopTest, LerpRoutineWithNoDurationCallsInfinityThenOne) {
  std::vector<float> values;
  Component* owner = nullptr;
  LoadCodeScene([&](Scene& s) { owner = &s.CreateObject("Owner").AddComponent<Component>(); });
  owner->StartRoutine(RoutineUtility::LerpRoutine([&](float t) { values.push_back(t); }, 0.0f));
  StepFrames(3);
  ASSERT_EQ(values.size(), 2u);
  EXPECT_TRUE(std::isinf(values[0]));
  EXPECT_EQ(values[1], 1.0f);
}

TEST_F(FrameLoopTest, WaitForClickStartedWhilePressedNeedsAFreshPress) {
  Component* owner = nullptr;
  LoadCodeScene([&](Scene& s) { owner = &s.CreateObject("Owner").AddComponent<Component>(); });
  // Pressed in one frame, still held in the next, when the routine starts.
  Input::BeginFrame();
  Input::PointerDown({10, 10});
  engine().Frame(kFrame);
  Input::BeginFrame();
  engine().Frame(kFrame);
  Task<> wait = owner->RunRoutine(RoutineUtility::WaitForClick());
  Input::BeginFrame();
  Input::PointerUp({10, 10});
  engine().Frame(kFrame);
  EXPECT_FALSE(wait.IsDone()) << "a release alone must not end the wait";
  TapAt({10, 10});
  EXPECT_TRUE(wait.IsDone()) << "a press and release in one frame ends it in that frame";
}

// A mouse click or a finger tap spans frames. Each case is a timeline of frames: 'v' the
// pointer goes down, '^' it goes up, 'x' both in one frame, '.' nothing; '|' is where the wait
// starts (between two frames). The wait must end in frame `endsIn` (counting frames only), and
// not before.
TEST_F(FrameLoopTest, WaitForClickEndsOnTheReleaseOfAPressMadeWhileItWaits) {
  struct Case {
    const char* timeline;
    int endsIn;  // -1: not within the timeline
  };
  const Case cases[] = {
      {"|v.^", 2},      // pressed in one frame, released two frames later
      {"|v^", 1},       // released in the next frame
      {"|x", 0},        // pressed and released in one frame
      {"|^v.^", 3},     // a release alone comes first and is not the click
      {"v.|.^..", -1},  // pressed before the wait started: its release does not count
      {"v.|^v.^", 5},   // ... and the next press and release do
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.timeline);
    Input::Reset();
    Component* owner = nullptr;
    LoadCodeScene([&](Scene& s) { owner = &s.CreateObject("Owner").AddComponent<Component>(); });
    std::optional<Task<>> wait;
    int frame = 0;
    for (const char* step = c.timeline; *step; ++step) {
      if (*step == '|') {
        wait = owner->RunRoutine(RoutineUtility::WaitForClick());
        continue;
      }
      Input::BeginFrame();
      if (*step == 'v' || *step == 'x') Input::PointerDown({10, 10});
      if (*step == '^' || *step == 'x') Input::PointerUp({10, 10});
      engine().Frame(kFrame);
      if (wait) {
        EXPECT_EQ(wait->IsDone(), c.endsIn >= 0 && frame >= c.endsIn) << "frame " << frame;
      }
      ++frame;
    }
  }
}

Routine<int> CountTo(int n) {
  for (int i = 1; i <= n; ++i) co_yield i;
}

TEST_F(FrameLoopTest, AwaitingARoutineYieldsItsLastValue) {
  Component* owner = nullptr;
  LoadCodeScene([&](Scene& s) { owner = &s.CreateObject("Owner").AddComponent<Component>(); });
  Task<int> counted = owner->RunRoutine(CountTo(3));
  StepFrames(2);
  EXPECT_FALSE(counted.IsDone());
  StepFrames(1);
  ASSERT_TRUE(counted.IsDone());
  EXPECT_EQ(counted.Result(), 3);
}

Task<> WaitGameSeconds(float s, bool* done) {
  co_await WaitSeconds(s);
  *done = true;
}

TEST_F(FrameLoopTest, GameTimeWaitsFollowTheTimeScale) {
  LoadCodeScene([](Scene& s) { s.CreateObject("A"); });
  bool done = false;
  Time::SetTimeScale(0.5f);
  WaitGameSeconds(1.0f, &done).Detach();
  StepSeconds(1.9);
  EXPECT_FALSE(done);
  StepSeconds(0.2);
  EXPECT_TRUE(done);
}

TEST_F(FrameLoopTest, AWaitOfWholeFramesEndsOnItsFrame) {
  LoadCodeScene([](Scene& s) { s.CreateObject("A"); });
  struct Case {
    float seconds;
    int frames;  // at 60 frames a second
  };
  // 0.3 as a float is 0.30000001: it still ends on frame 18. A wait just past a frame boundary
  // takes the next frame.
  const Case cases[] = {{0.1f, 6},  {0.3f, 18}, {0.4f, 24},  {0.7f, 42},
                        {1.0f, 60}, {1.3f, 78}, {2.7f, 162}, {0.31f, 19}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seconds);
    bool done = false;
    WaitGameSeconds(c.seconds, &done).Detach();
    int frames = 0;
    while (!done && frames < 1000) {
      StepFrames(1);
      ++frames;
    }
    EXPECT_EQ(frames, c.frames);
  }
}

class Waiter : public Component {
 public:
  TaskCompletionSource<> source;
  int* resumed = nullptr;
  void Start() override {
    Wait().Detach();
    StartRoutine(Forever());
  }
  Task<> Wait() {
    co_await source.GetTask();
    ++*resumed;
  }
  Routine<> Forever() {
    for (;;) co_await WaitSeconds(100);
  }
};

TEST_F(FrameLoopTest, AReloadEndsEveryTaskAndRoutineOfTheOldScene) {
  int resumed = 0;
  std::vector<TaskCompletionSource<>> sources;
  auto build = [&](Scene& s) {
    auto& w = s.CreateObject("W").AddComponent<Waiter>();
    w.resumed = &resumed;
    sources.push_back(w.source);
  };
  LoadCodeScenes({build, build});
  StepFrames(2);
  EXPECT_EQ(LiveFrameCount(), 2);
  engine().LoadScene(1);
  StepFrames(1);  // the load happens at the end of this frame
  StepFrames(1);  // the new scene starts its own task and routine
  EXPECT_EQ(LiveFrameCount(), 2);
  // The old scene's source outlives its frame: completing it resumes nothing dead.
  sources[0].SetResult();
  EXPECT_EQ(resumed, 0);
  sources[1].SetResult();
  EXPECT_EQ(resumed, 1);
}

}  // namespace
}  // namespace dt
