// Tests of the local social SDK: asynchronous initialisation through Pump, and activation.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/SocialSdk.h"
#include "platform/TraceRecording.h"

namespace dt {
namespace {

// Drives the one shared SocialSdk instance by hand: a test starts initialisation, calls Pump a
// counted number of times, and checks completions, activations and the recorded trace. StartUp
// plays the game's part and counts its callbacks in completions_. SDK and trace recorder outlive a
// test, so both are reset before and after it. The failure switch has to be set before the pump
// that completes an Init.
class SocialSdkTest : public testing::Test {
 protected:
  void SetUp() override {
    sdk_.Reset();
    Trace::SetRecording(true);
    Trace::ClearRecorded();
  }
  void TearDown() override {
    sdk_.Reset();
    Trace::SetRecording(false);
    Trace::ClearRecorded();
  }

  // Reduces the recorded events to their kinds in recording order, so one comparison checks both
  // which events came and their sequence.
  static std::vector<std::string> TraceKinds() {
    std::vector<std::string> kinds;
    for (const auto& event : Trace::Recorded()) kinds.push_back(event["event"]);
    return kinds;
  }

  // What the game does at start-up: activate now if ready, else once initialisation is done.
  void StartUp() {
    if (sdk_.IsInitialized()) {
      sdk_.ActivateApp();
      return;
    }
    // The callback runs on failure too, so it has to ask IsInitialized again before activating. It
    // captures the fixture and must not be pumped once the test object is gone.
    sdk_.Init([this] {
      ++completions_;
      if (sdk_.IsInitialized()) sdk_.ActivateApp();
    });
  }

  SocialSdk& sdk_ = SocialSdk::Instance();
  int completions_ = 0;
};

struct StartUpCase {
  const char* name;
  bool initializedBefore;
  bool failInit;
  int pumpsToActivation;  // -1: never activated
  std::vector<std::string> trace;
};

TEST_F(SocialSdkTest, StartUpCases) {
  const StartUpCase cases[] = {
      {"already initialised", true, false, 0, {"social_activate"}},
      {"initialised later",
       false,
       false,
       SocialSdk::kInitPumps,
       {"social_init", "social_init_complete", "social_activate"}},
      {"initialisation fails", false, true, -1, {"social_init", "social_init_complete"}},
  };
  for (const StartUpCase& c : cases) {
    SCOPED_TRACE(c.name);
    sdk_.Reset();
    completions_ = 0;
    if (c.initializedBefore) {
      sdk_.Init(nullptr);
      for (int i = 0; i < SocialSdk::kInitPumps; ++i) sdk_.Pump();
      ASSERT_TRUE(sdk_.IsInitialized());
    }
    // Set after the preparing Init, which has to succeed, and followed by clearing the trace so
    // that the preparation's events do not count.
    sdk_.SetFailInit(c.failInit);
    Trace::ClearRecorded();

    StartUp();
    int pumps = 0;
    // The limit of 10 ends the loop when activation never comes; the count then stays 0 and maps
    // to -1. An activation inside StartUp itself gives 0 pumps.
    while (sdk_.ActivationCount() == 0 && pumps < 10) {
      sdk_.Pump();
      ++pumps;
    }
    EXPECT_EQ(sdk_.ActivationCount() == 0 ? -1 : pumps, c.pumpsToActivation);
    EXPECT_EQ(TraceKinds(), c.trace);
    EXPECT_EQ(sdk_.IsInitialized(), !c.failInit);
  }
}

TEST_F(SocialSdkTest, InitCompletesOnLaterPumpNeverInsideInit) {
  StartUp();
  EXPECT_EQ(completions_, 0);
  EXPECT_FALSE(sdk_.IsInitialized());
  // Stops one pump short of completion; the Pump after the loop is the one that must run the
  // callback.
  for (int pump = 1; pump < SocialSdk::kInitPumps; ++pump) {
    sdk_.Pump();
    EXPECT_EQ(completions_, 0) << "pump " << pump;
  }
  sdk_.Pump();
  EXPECT_EQ(completions_, 1);
  EXPECT_TRUE(sdk_.IsInitialized());
  ASSERT_EQ(Trace::Recorded().size(), 3u);
  EXPECT_EQ(Trace::Recorded()[1]["ok"], true);

  for (int i = 0; i < 5; ++i) sdk_.Pump();
  EXPECT_EQ(completions_, 1);
  EXPECT_EQ(sdk_.ActivationCount(), 1);
}

TEST_F(SocialSdkTest, FailedInitStillCompletesAndCanBeRetried) {
  sdk_.SetFailInit(true);
  StartUp();
  for (int i = 0; i < SocialSdk::kInitPumps; ++i) sdk_.Pump();
  EXPECT_EQ(completions_, 1);
  EXPECT_FALSE(sdk_.IsInitialized());
  EXPECT_EQ(Trace::Recorded().back()["ok"], false);

  sdk_.SetFailInit(false);
  StartUp();
  for (int i = 0; i < SocialSdk::kInitPumps; ++i) sdk_.Pump();
  EXPECT_EQ(completions_, 2);
  EXPECT_TRUE(sdk_.IsInitialized());
  EXPECT_EQ(sdk_.ActivationCount(), 1);
}

// The second Init joins the run already counting down instead of restarting it. The two pumps
// written out here fit a kInitPumps of 2: with 1 the first callback would come before the second
// Init, with 3 neither would have run.
TEST_F(SocialSdkTest, InitCallsWhileUnderWayShareOneCompletion) {
  int first = 0;
  int second = 0;
  sdk_.Init([&] { ++first; });
  sdk_.Pump();
  sdk_.Init([&] { ++second; });
  sdk_.Pump();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(TraceKinds(),
            (std::vector<std::string>{"social_init", "social_init", "social_init_complete"}));
}

TEST_F(SocialSdkTest, CallbackMayStartAnotherInit) {
  int inner = 0;
  // The nested Init is called while the SDK delivers a completion. It has to begin a full new
  // countdown, so inner stays 0 after the first round of pumps.
  sdk_.Init([&] { sdk_.Init([&] { ++inner; }); });
  for (int i = 0; i < SocialSdk::kInitPumps; ++i) sdk_.Pump();
  EXPECT_EQ(inner, 0);
  for (int i = 0; i < SocialSdk::kInitPumps; ++i) sdk_.Pump();
  EXPECT_EQ(inner, 1);
}

}  // namespace
}  // namespace dt
