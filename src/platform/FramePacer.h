#pragma once
// Keeps a window's frames to the display's rate when the buffer swap does not wait for the
// display itself (vsync ignored, as software GL, many VMs and remote desktops do). It watches
// the intervals between presented frames: while they come at the frame interval or slower the
// swap (or the work) paces the game and the pacer leaves it alone; when they come faster, it
// sleeps to the next frame deadline before each swap. Deadlines sit on a fixed grid, so sleeping
// late never adds up to drift; a late frame moves the grid instead of causing catch-up frames.

namespace dt {

class FramePacer {
 public:
  // Where the pacer reads the time and sleeps. The real one is the steady clock and the
  // thread's sleep; tests give a fake one.
  class Clock {
   public:
    virtual ~Clock() = default;
    // Seconds from any fixed origin; never goes back.
    [[nodiscard]] virtual double Now() = 0;
    // Sleeps about this long; may return late (the OS rounds up).
    virtual void Sleep(double seconds) = 0;
  };
  [[nodiscard]] static Clock& SteadyClock();

  enum class Mode {
    Uncapped,   // no frame interval: never waits
    Probing,    // the first frames: not waiting yet, finding out whether the swap waits
    SwapWaits,  // frames come no faster than the interval without help
    Sleeping,   // frames would come faster: sleeping to each deadline
  };

  // The last part of a wait is spent polling the clock: a sleep alone can return that late.
  static constexpr double kSpinSeconds = 0.001;

  // frameInterval in seconds; 0 or less paces nothing.
  FramePacer(Clock& clock, double frameInterval);

  // Call right before the swap: when pacing by sleeping, returns at the next frame deadline
  // (at once for a frame that is already late).
  void WaitForDeadline();
  // Call right after the swap has returned.
  void FramePresented();
  // Call in place of the wait and the swap for a frame that shows nothing new (the window keeps
  // the last picture): the frame still takes its interval, slept through, so the game keeps its
  // pace while the process rests. The interval before the next shown frame teaches the probe
  // nothing about the swap.
  void FrameNotShown();

  [[nodiscard]] Mode GetMode() const { return mode_; }
  [[nodiscard]] double FrameInterval() const { return interval_; }

 private:
  // Start-up frames (shaders compiling, the window mapping) say nothing about the swap.
  static constexpr int kWarmUpFrames = 3;
  static constexpr int kProbeFrames = 12;  // at most the bits of recentEarly_
  // A swap that waits for the display gives intervals at the frame interval, give or take the
  // jitter of a busy machine; a frame more than a tenth early did not wait.
  static constexpr double kWaitedFraction = 0.9;
  // Once the swap is trusted, the last kProbeFrames go on being watched the same way: when most
  // came early, the swap stopped waiting (the window moved to another screen, a compositor was
  // turned off) or never did and the first frames were only slow.
  // A frame more than this part of an interval past its deadline is late and moves the grid.
  static constexpr double kLateFraction = 0.5;

  void StartSleeping(double now);
  // Returns at the deadline: a coarse sleep, then a spin of at most kSpinSeconds.
  void WaitUntil(double deadline);

  Clock& clock_;
  double interval_;
  Mode mode_;
  double lastPresented_ = -1;
  int framesSeen_ = 0;
  int probeWaited_ = 0;
  unsigned recentEarly_ = 0;      // one bit per frame, the newest lowest: came before its time
  double deadline_ = 0;           // the next frame's, in Sleeping mode
  bool notShownSince_ = false;    // frames were left unshown since the last presented one
  double notShownDeadline_ = -1;  // the last unshown frame's, outside Sleeping mode
};

}  // namespace dt
