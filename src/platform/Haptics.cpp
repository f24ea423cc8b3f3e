/*
 * Passes haptic requests to a replaceable device callback, which runs only while haptics are
 * enabled and a device is set. The switch and the callback share one function-local static,
 * created on first use.
 */
#include "platform/Haptics.h"

#include "platform/Trace.h"

namespace dt {
namespace {
struct HapticsState {
  bool enabled = true;
  std::function<void(HapticPattern)> device;
};
HapticsState& State() {
  static HapticsState state;
  return state;
}
}  // namespace

std::string_view EnumName(HapticPattern pattern) {
  switch (pattern) {
    case HapticPattern::Light:
      return "light";
    case HapticPattern::Medium:
      return "medium";
    case HapticPattern::Success:
      return "success";
    case HapticPattern::Failure:
      return "failure";
  }
  return "unknown";
}

void Haptics::Play(HapticPattern pattern) {
  // Traced before the enabled check, so a request shows up even when nothing plays it.
  if (Trace::Active()) Trace::Event("haptic", {{"pattern", std::string(EnumName(pattern))}});
  if (State().enabled && State().device) State().device(pattern);
}
void Haptics::SetEnabled(bool enabled) {
  State().enabled = enabled;
}
bool Haptics::Enabled() {
  return State().enabled;
}
void Haptics::SetDevice(std::function<void(HapticPattern)> device) {
  State().device = std::move(device);
}

}  // namespace dt
