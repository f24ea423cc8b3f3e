#include "platform/FramePacer.h"

#include <bit>
#include <chrono>
#include <thread>

namespace dt {
namespace {

class SteadyClockImpl final : public FramePacer::Clock {
 public:
  double Now() override {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }
  void Sleep(double seconds) override {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  }
};

}  // namespace

FramePacer::Clock& FramePacer::SteadyClock() {
  static SteadyClockImpl clock;
  return clock;
}

FramePacer::FramePacer(Clock& clock, double frameInterval)
    : clock_(clock),
      interval_(frameInterval > 0 ? frameInterval : 0),
      mode_(interval_ > 0 ? Mode::Probing : Mode::Uncapped) {}

void FramePacer::WaitForDeadline() {
  if (mode_ != Mode::Sleeping) return;
  const double now = clock_.Now();
  if (now - deadline_ > kLateFraction * interval_) {
    // A late frame: show it now and count the next interval from here. Hurrying frames out to
    // get back onto the old grid would only show uneven motion.
    deadline_ = now + interval_;
    return;
  }
  WaitUntil(deadline_);
  // The grid moves on from the deadline, not from when the wait ended, so a sleep that returns
  // late (or a frame a little late) never adds up to drift.
  deadline_ += interval_;
}

void FramePacer::FrameNotShown() {
  if (mode_ == Mode::Uncapped) return;
  if (mode_ == Mode::Sleeping) {
    WaitForDeadline();
  } else {
    // The swap would have waited for the display (or may have: the probe is still out); wait
    // as it would, one interval after the frame before.
    const double previous = notShownSince_ ? notShownDeadline_ : lastPresented_;
    const double now = clock_.Now();
    double deadline = previous + interval_;
    if (previous < 0 || now - deadline > kLateFraction * interval_) deadline = now;
    WaitUntil(deadline);
    notShownDeadline_ = deadline;
  }
  notShownSince_ = true;
}

void FramePacer::FramePresented() {
  if (mode_ == Mode::Uncapped) return;
  const double now = clock_.Now();
  const double since = lastPresented_ < 0 ? -1 : now - lastPresented_;
  lastPresented_ = now;
  if (notShownSince_) {
    notShownSince_ = false;
    return;
  }
  ++framesSeen_;
  if (since < 0) return;
  switch (mode_) {
    case Mode::Probing: {
      if (framesSeen_ <= kWarmUpFrames + 1) return;
      if (since >= kWaitedFraction * interval_) ++probeWaited_;
      const int probed = framesSeen_ - kWarmUpFrames - 1;
      if (probed < kProbeFrames) return;
      if (2 * probeWaited_ > kProbeFrames) {
        mode_ = Mode::SwapWaits;
      } else {
        StartSleeping(now);
      }
      return;
    }
    case Mode::SwapWaits: {
      const unsigned window = (1u << kProbeFrames) - 1;
      recentEarly_ =
          ((recentEarly_ << 1) | (since < kWaitedFraction * interval_ ? 1u : 0u)) & window;
      if (2 * std::popcount(recentEarly_) > kProbeFrames) StartSleeping(now);
      return;
    }
    case Mode::Sleeping:
    case Mode::Uncapped:
      return;
  }
}

void FramePacer::WaitUntil(double deadline) {
  const double now = clock_.Now();
  if (deadline - now > kSpinSeconds) clock_.Sleep(deadline - now - kSpinSeconds);
  while (clock_.Now() < deadline) {
  }
}

void FramePacer::StartSleeping(double now) {
  mode_ = Mode::Sleeping;
  deadline_ = now + interval_;
}

}  // namespace dt
