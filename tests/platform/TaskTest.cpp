// Awaitable tasks: eager start, synchronous resumption, faults, wait-for-all and scene teardown.

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/Log.h"
#include "platform/Routine.h"
#include "platform/Task.h"
#include "support/GameFixture.h"

namespace dt {
namespace {

Task<int> Immediate(int v) {
  co_return v;
}

// The coroutine holds its own copy of source, yet SetResult on the caller's object still resumes
// it, so copies share one completion. events is a raw pointer written again after the resume, so
// the vector must outlive the frame.
Task<int> AwaitSource(TaskCompletionSource<int> source, std::vector<std::string>* events) {
  events->push_back("before");
  int v = co_await source.GetTask();
  events->push_back("after " + std::to_string(v));
  co_return v * 2;
}

// The unreachable co_return is what makes this function a coroutine. Without it the exception
// would leave the call itself instead of being stored in the returned task.
Task<int> Throws() {
  throw std::runtime_error("boom");
  co_return 0;
}

Task<int> Rethrows() {
  int v = co_await Throws();
  co_return v;
}

TEST(TaskTest, AnAlreadyFinishedTaskYieldsWithNoFramePassing) {
  Task<int> t = Immediate(7);
  ASSERT_TRUE(t.IsDone());
  EXPECT_EQ(t.Result(), 7);
}

TEST(TaskTest, TheAwaiterResumesInsideTheCompletion) {
  std::vector<std::string> events;
  TaskCompletionSource<int> source;
  Task<int> t = AwaitSource(source, &events);
  EXPECT_EQ(events, std::vector<std::string>{"before"});
  source.SetResult(21);
  // Resumed synchronously, inside SetResult.
  EXPECT_EQ(events, (std::vector<std::string>{"before", "after 21"}));
  EXPECT_EQ(t.Result(), 42);
  source.SetResult(5);  // a second completion keeps the first result
  EXPECT_EQ(t.Result(), 42);
}

TEST(TaskTest, AFaultPropagatesToWhoeverAwaits) {
  Task<int> t = Rethrows();
  ASSERT_TRUE(t.IsFaulted());
  EXPECT_THROW((void)t.Result(), std::runtime_error);
}

TEST(TaskTest, AFaultNobodyAwaitsGoesToTheUnhandledErrorReport) {
  LogCapture log;
  // Read beforehand and compared as a difference, so errors reported by earlier tests do not
  // disturb the check.
  int before = Log::UnhandledErrorCount();
  Throws().Detach();
  EXPECT_EQ(Log::UnhandledErrorCount(), before + 1);
  EXPECT_TRUE(log.Contains("Unhandled error: boom"));
}

Task<> AwaitAll(std::vector<Task<int>> tasks, std::vector<int>* out) {
  *out = co_await WhenAll(std::move(tasks));
}

// b completes before a, yet the results must read 1, 2: they follow the order of the input vector,
// not the order of completion.
TEST(TaskTest, WhenAllWaitsForEveryTaskAndKeepsTheirOrder) {
  TaskCompletionSource<int> a, b;
  std::vector<int> results;
  Task<> all = AwaitAll({a.GetTask(), b.GetTask()}, &results);
  b.SetResult(2);
  EXPECT_FALSE(all.IsDone());
  a.SetResult(1);
  ASSERT_TRUE(all.IsDone());
  EXPECT_EQ(results, (std::vector<int>{1, 2}));
}

TEST(TaskTest, WhenAllRethrowsTheFirstFaultOnlyAfterAllHaveEnded) {
  TaskCompletionSource<int> a, b;
  std::vector<int> results;
  Task<> all = AwaitAll({a.GetTask(), b.GetTask()}, &results);
  // One fault is not enough to end the combined task: it stays pending until b has ended too, and
  // turns faulted then.
  a.SetException(std::make_exception_ptr(std::runtime_error("first")));
  EXPECT_FALSE(all.IsDone());
  b.SetResult(2);
  ASSERT_TRUE(all.IsFaulted());
}

Task<> WaitForever(TaskCompletionSource<> source, bool* resumed) {
  co_await source.GetTask();
  *resumed = true;
}

TEST(TaskTest, DestroyingSuspendedFramesDetachesThemFromTheirSources) {
  TaskCompletionSource<> source;
  bool resumed = false;
  // Detach gives up the task handle while the frame is still suspended, so the frame must still be
  // counted as live below.
  WaitForever(source, &resumed).Detach();
  EXPECT_GE(LiveFrameCount(), 1);
  DestroyAllSuspendedFrames();
  EXPECT_EQ(LiveFrameCount(), 0);
  // The source outlived the frame: completing it must not resume a dead frame.
  source.SetResult();
  EXPECT_FALSE(resumed);
}

}  // namespace
}  // namespace dt
