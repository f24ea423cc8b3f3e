/*
 * Keeps one process-wide clock that AdvanceFrame moves and the getters read. Both running totals
 * are doubles, narrowed to float only on the way out, so small steps still add up late in a long
 * session. Reset swaps in a fresh clock, which also returns the time scale to 1.
 */
#include "platform/Time.h"

#include <algorithm>

namespace dt {
namespace {
struct Clock {
  double gameTime = 0;
  double unscaledTime = 0;
  float deltaTime = 0;
  float unscaledDeltaTime = 0;
  float timeScale = 1;
  long long frame = 0;
  bool inFixedStep = false;
};
Clock& State() {
  static Clock clock;
  return clock;
}
}  // namespace

float Time::DeltaTime() {
  return State().inFixedStep ? kDefaultFixedDeltaTime : State().deltaTime;
}
float Time::GameTime() {
  return static_cast<float>(State().gameTime);
}
double Time::GameTimeExact() {
  return State().gameTime;
}
float Time::UnscaledTime() {
  return static_cast<float>(State().unscaledTime);
}
double Time::UnscaledTimeExact() {
  return State().unscaledTime;
}
float Time::UnscaledDeltaTime() {
  return State().unscaledDeltaTime;
}
float Time::TimeScale() {
  return State().timeScale;
}
// A negative scale becomes 0, which stops game time while the frame count and unscaled time go on.
void Time::SetTimeScale(float scale) {
  State().timeScale = std::max(0.0f, scale);
}
float Time::FixedDeltaTime() {
  return kDefaultFixedDeltaTime;
}
long long Time::FrameCount() {
  return State().frame;
}

void Time::Reset() {
  State() = Clock{};
}

void Time::AdvanceFrame(double unscaledDelta) {
  Clock& c = State();
  c.unscaledDeltaTime = static_cast<float>(unscaledDelta);
  // Unscaled time takes the whole delta, uncapped. With a delta of 0.5 at scale 2 it gains 0.5,
  // while game time gains 1/3 * 2, about 0.667, since the cap comes before the scale.
  c.unscaledTime += unscaledDelta;
  // Like any engine, a long hitch does not turn into one huge game step.
  double scaled = std::min<double>(unscaledDelta, kMaximumDeltaTime) * c.timeScale;
  c.deltaTime = static_cast<float>(scaled);
  c.gameTime += scaled;
  ++c.frame;
}

void Time::SetInFixedStep(bool inFixedStep) {
  State().inFixedStep = inFixedStep;
}

}  // namespace dt
