// Level start and finish reports: names, ordered parameters with their types, one send after
// each, and the time measured from the last start report.

#include <gtest/gtest.h>

#include "platform/AnalyticsClient.h"
#include "platform/TraceRecording.h"
#include "services/AnalyticsExtension.h"
#include "support/GameFixture.h"

namespace dt {
namespace {

using test::GameFixture;

class AnalyticsExtensionTest : public GameFixture {
 protected:
  AnalyticsExtensionTest() : client(AnalyticsClient::Settings{}) {
    // The start time is static and outlives a test, so it goes back to 0 here; the second test
    // relies on that value.
    AnalyticsExtension::_startTime = 0;
    // An empty scene is enough, but one must be loaded: stepping time needs an engine.
    LoadCodeScene([](Scene&) {});
  }
  AnalyticsClient client;
};

TEST_F(AnalyticsExtensionTest, AnAttemptReportsStartThenFinishEachFollowedByASend) {
  // Moves the clock off 0, so a finish wrongly measured from process start would read 3.5 instead
  // of 2.5.
  StepSeconds(1);
  AnalyticsExtension::ReportStartLevel(&client, 4);
  StepSeconds(2.5);
  AnalyticsExtension::ReportFinishLevel(&client, 4, true, 100);
  std::vector<std::string> order;
  // Both kinds are gathered in one pass, because TraceEvents filters by a single kind and would
  // lose how events and sends interleave.
  for (auto& e : Trace::Recorded())
    if (e["event"] == "analytics_event")
      order.push_back(e["name"]);
    else if (e["event"] == "analytics_send")
      order.push_back("send");
  EXPECT_EQ(order, (std::vector<std::string>{"level_start", "send", "level_finish", "send"}));

  auto finish = TraceEvents("analytics_event")[1]["params"];
  ASSERT_EQ(finish.size(), 4u);
  EXPECT_EQ(finish[0]["key"], "level");
  EXPECT_EQ(finish[0]["value"], 4);
  EXPECT_EQ(finish[1]["key"], "result");
  EXPECT_EQ(finish[1]["value"], "win");
  EXPECT_EQ(finish[2]["key"], "time");
  // 2.5 s is 150 frames; the tolerance is slightly more than one frame of 1/60 s.
  EXPECT_NEAR(finish[2]["value"].get<double>(), 2.5, 0.02);
  EXPECT_EQ(finish[3]["key"], "progress");
  EXPECT_EQ(finish[3]["value"], 100);
}

TEST_F(AnalyticsExtensionTest, WithoutAClientReportsAreDroppedAndTheStartTimeKept) {
  StepSeconds(1);
  AnalyticsExtension::ReportStartLevel(nullptr, 0);
  // The clock stands at 1 s here, so a start time written despite the null client would show.
  EXPECT_EQ(AnalyticsExtension::_startTime, 0.0f);
  StepSeconds(1);
  AnalyticsExtension::ReportFinishLevel(&client, 0, false, 0);
  auto params = TraceEvents("analytics_event")[0]["params"];
  EXPECT_EQ(params[1]["value"], "lose");
  // Measured from process start, since no start report was made.
  EXPECT_NEAR(params[2]["value"].get<double>(), 2.0, 0.02);
}

}  // namespace
}  // namespace dt
