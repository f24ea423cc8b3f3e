#pragma once
// Sound effects by name ("dice_hit", "step", "coin", "power", "hit", "win", "lose", "tap",
// "bell", "creak").
// The game asks for an effect; the window front end synthesises it, headless runs play
// nothing. Sound can be switched off by the player.

#include <functional>
#include <string_view>

namespace dt {

class Sound {
 public:
  static void Play(std::string_view name);
  static void SetEnabled(bool enabled);
  static bool Enabled();
  static void SetDevice(std::function<void(std::string_view)> device);
};

}  // namespace dt
