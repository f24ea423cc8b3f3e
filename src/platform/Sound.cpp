/*
 * Passes declared effect names to one process-wide device callback, while the sound is enabled and
 * a device is set.
 */
#include "platform/Sound.h"

#include <string>
#include <utility>

#include "platform/AssetNames.h"
#include "platform/Log.h"

namespace dt {
namespace {
struct SoundState {
  bool enabled = true;
  std::function<void(std::string_view)> device;
};
SoundState& State() {
  static SoundState state;
  return state;
}
}  // namespace

void Sound::Play(std::string_view name) {
  // The name is checked before the switch and the device, so an undeclared one is logged even in a
  // muted or headless run.
  if (!SoundNames().Holds(name)) {
    Log::Warning("no sound is declared as '" + std::string(name) + "'");
    return;
  }
  if (State().enabled && State().device) State().device(name);
}
void Sound::SetEnabled(bool enabled) {
  State().enabled = enabled;
}
bool Sound::Enabled() {
  return State().enabled;
}
void Sound::SetDevice(std::function<void(std::string_view)> device) {
  // An empty function takes the device away, and Play is silent again.
  State().device = std::move(device);
}

}  // namespace dt
