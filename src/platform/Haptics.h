#pragma once
// Haptic feedback patterns. The game asks for a pattern; the back end (a phone's vibrator, a
// game controller's rumble, or nothing) decides how it feels. Every request is traced.

#include <functional>
#include <string_view>

namespace dt {

enum class HapticPattern { Light, Medium, Success, Failure };
std::string_view EnumName(HapticPattern pattern);

class Haptics {
 public:
  static void Play(HapticPattern pattern);
  static void SetEnabled(bool enabled);
  static bool Enabled();
  // The device that plays the patterns (the window front end sets one; none headless).
  static void SetDevice(std::function<void(HapticPattern)> device);
};

}  // namespace dt
