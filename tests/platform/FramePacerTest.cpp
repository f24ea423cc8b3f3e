// The frame pacer on a fake clock: frames take a set amount of work, the swap either waits for
// the next 60 Hz vertical blank or returns at once, and sleeping advances the clock (late by a
// set amount, as an OS sleep can be). Nothing here sleeps for real.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/FramePacer.h"

namespace dt {
namespace {

constexpr double kInterval = 1.0 / 60.0;
constexpr double kWork = 0.002;  // a cheap frame: 2 ms of game and drawing

class FakeClock final : public FramePacer::Clock {
 public:
  double Now() override {
    now += 1e-6;  // every read of the clock costs a little, so a spin ends
    return now;
  }
  // Every other sleep returns late, so the lateness varies as a real one does.
  void Sleep(double seconds) override {
    ++sleeps;
    now += seconds + (sleeps % 2 ? sleepsLateBy : 0);
  }

  double now = 100;
  double sleepsLateBy = 0;
  int sleeps = 0;
};

class FramePacerTest : public ::testing::Test {
 protected:
  // One frame: the work, the pacer's wait, the swap, the pacer told. Returns when the frame
  // was presented.
  double Frame(double work = kWork) {
    clock_.now += work;
    pacer_.WaitForDeadline();
    // A swap that waits returns at the next vertical blank.
    if (swapWaits_) clock_.now = std::ceil(clock_.now / kInterval - 1e-9) * kInterval;
    pacer_.FramePresented();
    return clock_.now;
  }
  // The pacer's first frames: it finds out whether the swap waits. Returns when the last of
  // them was presented.
  double RunProbe() {
    double last = 0;
    for (int i = 0; i < 20; ++i) last = Frame();
    return last;
  }
  // A frame that repeats the last picture: the work, then no swap. Returns when it ended.
  double NotShownFrame(double work = kWork) {
    clock_.now += work;
    pacer_.FrameNotShown();
    return clock_.now;
  }
  std::vector<double> PresentTimes(int frames) {
    std::vector<double> times;
    for (int i = 0; i < frames; ++i) times.push_back(Frame());
    return times;
  }

  FakeClock clock_;
  FramePacer pacer_{clock_, kInterval};
  bool swapWaits_ = false;
};

TEST_F(FramePacerTest, AWorkingVsyncIsLeftToPaceTheFrames) {
  swapWaits_ = true;
  RunProbe();
  EXPECT_EQ(pacer_.GetMode(), FramePacer::Mode::SwapWaits);

  const std::vector<double> times = PresentTimes(300);
  EXPECT_EQ(clock_.sleeps, 0);
  for (std::size_t i = 1; i < times.size(); ++i)
    ASSERT_NEAR(times[i] - times[i - 1], kInterval, 1e-5) << "frame " << i;
}

// Sleeps that return on time, a little late (the spin absorbs it) and later than the spin
// window: every frame is shown on one grid of deadlines from the end of the probe, never
// before its deadline, with no drift.
class IgnoredVsyncTest : public FramePacerTest, public ::testing::WithParamInterface<double> {};

TEST_P(IgnoredVsyncTest, FramesArePacedToTheIntervalWithoutDrift) {
  clock_.sleepsLateBy = GetParam();
  const double probeEnd = RunProbe();
  EXPECT_EQ(pacer_.GetMode(), FramePacer::Mode::Sleeping);

  const std::vector<double> times = PresentTimes(600);
  EXPECT_GT(clock_.sleeps, 590);
  // A sleep late by more than the spin window makes its frame as late, never later.
  const double lateness = std::max(0.0, GetParam() - FramePacer::kSpinSeconds);
  for (std::size_t i = 0; i < times.size(); ++i) {
    const double deadline = probeEnd + static_cast<double>(i + 1) * kInterval;
    ASSERT_GE(times[i], deadline - 1e-5) << "frame " << i;
    ASSERT_LE(times[i], deadline + lateness + 1e-4) << "frame " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(SleepLateness, IgnoredVsyncTest, ::testing::Values(0.0, 0.0004, 0.003));

TEST_F(FramePacerTest, ALateFrameIsShownAtOnceAndTheNextOneAFullIntervalAfterIt) {
  RunProbe();
  ASSERT_EQ(pacer_.GetMode(), FramePacer::Mode::Sleeping);
  const double before = Frame();

  // The frame takes 40 ms, well past its deadline: it goes out with no wait.
  const int sleepsBefore = clock_.sleeps;
  const double late = Frame(0.040);
  EXPECT_EQ(clock_.sleeps, sleepsBefore);
  EXPECT_NEAR(late - before, 0.040, 1e-4);

  // No catch-up: the next frames come one interval apart, counted from the late one.
  const std::vector<double> after = PresentTimes(5);
  EXPECT_NEAR(after[0] - late, kInterval, 1e-4);
  for (std::size_t i = 1; i < after.size(); ++i)
    EXPECT_NEAR(after[i] - after[i - 1], kInterval, 1e-4) << "frame " << i;
}

// After a stall the pace resumes: a frame up to half an interval late keeps the grid (the next
// one comes on the grid point after it), a later one starts a new grid an interval after itself,
// however long the stall was (a window dragged for seconds).
TEST_F(FramePacerTest, AfterAStallThePaceResumesOnTheGridOrFromTheStall) {
  struct Case {
    double work;  // the stalled frame's work
    double next;  // when the frame after it is shown, after the frame before the stall
  };
  const Case cases[] = {
      {1.3 * kInterval, 2 * kInterval},
      {1.45 * kInterval, 2 * kInterval},
      {1.6 * kInterval, 2.6 * kInterval},
      {2.0 * kInterval, 3.0 * kInterval},
      {2.5, 2.5 + kInterval},
  };
  RunProbe();
  ASSERT_EQ(pacer_.GetMode(), FramePacer::Mode::Sleeping);
  for (const Case& c : cases) {
    SCOPED_TRACE("a frame of " + std::to_string(c.work * 1000) + " ms");
    const double before = Frame();
    const double stalled = Frame(c.work);
    EXPECT_NEAR(stalled - before, c.work, 1e-4) << "a late frame is shown at once";
    const double next = Frame();
    EXPECT_NEAR(next - before, c.next, 1e-4);
    const double after = Frame();
    EXPECT_NEAR(after - next, kInterval, 1e-4);
    EXPECT_EQ(pacer_.GetMode(), FramePacer::Mode::Sleeping);
  }
}

// Frames that stop being held back by the swap: cheap ones, and ones only a little under the
// interval (4 ms early).
class StopsWaitingTest : public FramePacerTest, public ::testing::WithParamInterface<double> {};

TEST_P(StopsWaitingTest, AVsyncThatStopsWaitingIsNoticedAndPacedBySleeping) {
  swapWaits_ = true;
  (void)RunProbe();
  ASSERT_EQ(pacer_.GetMode(), FramePacer::Mode::SwapWaits);

  // The window moves to a screen without vsync: frames now take only their work. Within a
  // probe's worth of frames the pacer takes over.
  swapWaits_ = false;
  int frames = 0;
  for (; frames < 24 && pacer_.GetMode() != FramePacer::Mode::Sleeping; ++frames)
    (void)Frame(GetParam());
  EXPECT_EQ(pacer_.GetMode(), FramePacer::Mode::Sleeping);
  EXPECT_LE(frames, 12);
  double last = Frame(GetParam());
  for (int i = 0; i < 30; ++i) {
    const double now = Frame(GetParam());
    EXPECT_NEAR(now - last, kInterval, 1e-4) << "frame " << i;
    last = now;
  }
}

INSTANTIATE_TEST_SUITE_P(FrameWork, StopsWaitingTest, ::testing::Values(kWork, kInterval - 0.004));

TEST_F(FramePacerTest, SlowFramesAreNeverHeldBack) {
  // Frames that take longer than the interval on their own (software GL on a busy machine).
  for (int i = 0; i < 20; ++i) (void)Frame(0.025);
  EXPECT_EQ(pacer_.GetMode(), FramePacer::Mode::SwapWaits);
  double last = Frame(0.025);
  for (int i = 0; i < 20; ++i) {
    const double now = Frame(0.025);
    EXPECT_NEAR(now - last, 0.025, 1e-4);
    last = now;
  }
  EXPECT_EQ(clock_.sleeps, 0);
}

// A still picture (a menu, a dialog waiting) is not swapped again, but its frames keep the pace:
// each one ends an interval after the one before, shown or not, whether the swap waits or the
// pacer sleeps, and the pacer keeps its verdict on the swap through any number of them.
class NotShownFramesTest : public FramePacerTest, public ::testing::WithParamInterface<bool> {};

TEST_P(NotShownFramesTest, FramesThatShowNothingNewKeepThePaceAndTheVerdict) {
  swapWaits_ = GetParam();
  (void)RunProbe();
  const FramePacer::Mode verdict =
      GetParam() ? FramePacer::Mode::SwapWaits : FramePacer::Mode::Sleeping;
  ASSERT_EQ(pacer_.GetMode(), verdict);

  double last = Frame();
  for (int i = 0; i < 200; ++i) {
    // Runs of still frames between moving ones, as when a caret blinks.
    const double now = i % 25 < 20 ? NotShownFrame() : Frame();
    ASSERT_NEAR(now - last, kInterval, 2e-4) << "frame " << i;
    last = now;
  }
  EXPECT_EQ(pacer_.GetMode(), verdict);
}

INSTANTIATE_TEST_SUITE_P(SwapWaits, NotShownFramesTest, ::testing::Bool());

// A game that starts on a still picture: its unshown frames keep the pace before the probe has
// a verdict, the gaps around them are not taken for swaps that waited, and once the picture
// moves the probe finds the swap as it is.
TEST_P(NotShownFramesTest, StillFramesDuringTheProbeDoNotSwayIt) {
  swapWaits_ = GetParam();
  double last = Frame();
  for (int i = 0; i < 30; ++i) {
    const double now = NotShownFrame();
    ASSERT_NEAR(now - last, kInterval, 2e-4) << "frame " << i;
    last = now;
  }
  for (int i = 0; i < 20; ++i) {
    (void)Frame();
    (void)NotShownFrame();
  }
  EXPECT_EQ(pacer_.GetMode(), FramePacer::Mode::Probing);
  (void)RunProbe();
  EXPECT_EQ(pacer_.GetMode(),
            GetParam() ? FramePacer::Mode::SwapWaits : FramePacer::Mode::Sleeping);
}

}  // namespace
}  // namespace dt
