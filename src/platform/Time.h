#pragma once
// The game clock (scaled by the time scale, frame step capped) and the unscaled real clock,
// both advanced once per frame by the frame loop. Headless runs advance them by a fixed step.

namespace dt {

class Time {
 public:
  // Game-time step of this frame; inside FixedUpdate and physics callbacks, the fixed step.
  static float DeltaTime();
  static float GameTime();
  static double GameTimeExact();
  static float UnscaledTime();
  static double UnscaledTimeExact();
  static float UnscaledDeltaTime();
  static float TimeScale();
  static void SetTimeScale(float scale);
  static float FixedDeltaTime();
  static long long FrameCount();

  // Used by the frame loop only.
  static constexpr float kDefaultFixedDeltaTime = 0.02f;
  static constexpr float kMaximumDeltaTime = 1.0f / 3.0f;
  static void Reset();
  static void AdvanceFrame(double unscaledDelta);
  static void SetInFixedStep(bool inFixedStep);
};

}  // namespace dt
