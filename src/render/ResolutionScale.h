#pragma once
// How many back-buffer pixels a canvas gets per CSS pixel on a high-density phone screen: at
// most kMaxPixelsPerCss (a 3x screen's full density costs the GPU over twice the pixels for a
// picture that looks the same at arm's length), stepped down while frames come slowly and back up
// once they come quickly again. Steps are few and far apart, so the glyphs are re-made at each
// new size instead of being stretched, and the picture does not flicker between two sizes.
// Fed with the time between shown frames; knows nothing of clocks.

#include <array>

namespace dt {

class ResolutionScale {
 public:
  static constexpr float kMaxPixelsPerCss = 2.0f;
  // The scales tried, highest first; never below one pixel per CSS pixel.
  static constexpr std::array<float, 5> kSteps{2.0f, 1.75f, 1.5f, 1.25f, 1.0f};
  // Frames are judged in windows of this many.
  static constexpr int kWindowFrames = 30;
  // A window whose mean frame interval is above this is slow (below about 45 frames a second).
  static constexpr double kSlowSeconds = 1.0 / 45.0;
  // Faster than this (about 55 frames a second) for kFastWindows windows in a row: one step up.
  static constexpr double kFastSeconds = 1.0 / 55.0;
  static constexpr int kFastWindows = 4;
  // A longer gap means the page was hidden or busy loading, not that drawing is slow.
  static constexpr double kIgnoredGapSeconds = 0.25;

  explicit ResolutionScale(float devicePixelRatio = 1) { SetDevicePixelRatio(devicePixelRatio); }

  // The screen's own density (it changes when the page moves to another screen or is zoomed).
  void SetDevicePixelRatio(float ratio);
  // The time since the frame before; returns true when the scale changed.
  bool AddFrame(double seconds);
  // Back-buffer pixels per CSS pixel to draw at now.
  [[nodiscard]] float PixelsPerCss() const;
  // Holds the scale where it is (fixed-step runs for tests and the bot: their pace says nothing
  // about the GPU).
  void SetAdaptive(bool adaptive) { adaptive_ = adaptive; }

 private:
  float ratio_ = 1;
  int step_ = 0;
  bool adaptive_ = true;
  int framesInWindow_ = 0;
  double windowSeconds_ = 0;
  int fastWindows_ = 0;
};

}  // namespace dt
