#pragma once
// Whether the player asked for less motion on screen (the system's reduced-motion setting, which
// the browser build reads from the page). With it the camera's glides are short, confetti and
// other particles are sparse and slow, and an unavailable button flashes without shaking. Off
// unless a front end turns it on, so headless runs, scripts and the bot never see it.

namespace dt {

class Motion {
 public:
  [[nodiscard]] static bool Reduced();
  static void SetReduced(bool reduced);
  // What a glide's smoothing time becomes (a quarter of it with reduced motion).
  [[nodiscard]] static float GlideTime(float seconds) {
    return Reduced() ? seconds * 0.25f : seconds;
  }
};

}  // namespace dt
