#include "render/ResolutionScale.h"

#include <algorithm>

namespace dt {

void ResolutionScale::SetDevicePixelRatio(float ratio) {
  ratio_ = ratio > 0 ? ratio : 1;
}

bool ResolutionScale::AddFrame(double seconds) {
  if (!adaptive_ || seconds <= 0) return false;
  if (seconds > kIgnoredGapSeconds) {
    // Start a fresh window: the gap belongs to neither pace.
    framesInWindow_ = 0;
    windowSeconds_ = 0;
    return false;
  }
  windowSeconds_ += seconds;
  if (++framesInWindow_ < kWindowFrames) return false;
  const double mean = windowSeconds_ / framesInWindow_;
  framesInWindow_ = 0;
  windowSeconds_ = 0;
  const float before = PixelsPerCss();
  const int last = static_cast<int>(kSteps.size()) - 1;
  if (mean > kSlowSeconds) {
    fastWindows_ = 0;
    step_ = std::min(step_ + 1, last);
  } else if (mean < kFastSeconds) {
    if (++fastWindows_ >= kFastWindows) {
      fastWindows_ = 0;
      step_ = std::max(step_ - 1, 0);
    }
  } else {
    fastWindows_ = 0;
  }
  return PixelsPerCss() != before;
}

float ResolutionScale::PixelsPerCss() const {
  // A screen below the cap is drawn at its own density, and never above it.
  return std::min(ratio_, kSteps[static_cast<std::size_t>(step_)]);
}

}  // namespace dt
