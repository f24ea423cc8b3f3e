// Social SDK start-up: already started, started now, failing.

#include <gtest/gtest.h>

#include "platform/SocialSdk.h"
#include "services/SocialSdkWrapper.h"
#include "support/GameFixture.h"

namespace dt {
namespace {

using test::GameFixture;

class SocialSdkWrapperTest : public GameFixture {
 protected:
  // The SDK is one instance shared by the tests, so it is reset before and after each, keeping a
  // finished start or a forced failure from reaching the next.
  SocialSdkWrapperTest() { SocialSdk::Instance().Reset(); }
  ~SocialSdkWrapperTest() override { SocialSdk::Instance().Reset(); }
  void LoadWrapper() {
    LoadCodeScene([](Scene& s) { s.CreateObject("Sdk").AddComponent<SocialSdkWrapper>(); });
    // Must follow the load, which replaces the engine. Pumping only in frames lets a test look
    // between the init request and its completion.
    engine().AddFrameService([] { SocialSdk::Instance().Pump(); });
  }
};

TEST_F(SocialSdkWrapperTest, AnInitialisedSdkIsOnlyToldOfTheActivation) {
  SocialSdk::Instance().Init([] {});
  SocialSdk::Instance().Pump();
  SocialSdk::Instance().Pump();
  ASSERT_TRUE(SocialSdk::Instance().IsInitialized());
  // Drops the events of the start made above, so the counts below belong to the wrapper alone.
  Trace::ClearRecorded();
  LoadWrapper();
  StepFrames(3);
  EXPECT_EQ(TraceEvents("social_init").size(), 0u);
  EXPECT_EQ(TraceEvents("social_activate").size(), 1u);
}

TEST_F(SocialSdkWrapperTest, AFreshSdkIsStartedAndActivatedFromItsCallback) {
  LoadWrapper();
  EXPECT_EQ(TraceEvents("social_init").size(), 1u);
  EXPECT_EQ(TraceEvents("social_activate").size(), 0u);  // not before it completes
  StepFrames(3);
  EXPECT_EQ(TraceEvents("social_activate").size(), 1u);
}

TEST_F(SocialSdkWrapperTest, AFailedStartWritesOneLineAndNoActivation) {
  // Set before loading, because the wrapper requests the init during the load itself.
  SocialSdk::Instance().SetFailInit(true);
  LoadWrapper();
  StepFrames(3);
  EXPECT_EQ(log_.Count("Failled to initialize Kinlink SDK"), 1);
  EXPECT_EQ(TraceEvents("social_activate").size(), 0u);
}

}  // namespace
}  // namespace dt
