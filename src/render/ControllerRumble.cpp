/*
 * Turns haptic patterns into queued rumble pulses on one open controller. Play queues a pattern's
 * pulses and starts those already due; later ones wait for Update, which must be called regularly
 * with the same clock. Without a controller nothing is queued, and closing one discards its
 * remaining pulses.
 */
#include "render/ControllerRumble.h"

#include <algorithm>

namespace dt {

ControllerRumble::~ControllerRumble() {
  Close();
}

void ControllerRumble::Close() {
  if (controller_) SDL_GameControllerClose(controller_);
  controller_ = nullptr;
  pending_.clear();
}

void ControllerRumble::OpenFirst() {
  if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) return;
  // Stops at the first device that opens; one that fails to open leaves the pointer null and the
  // search goes on.
  for (int i = 0; i < SDL_NumJoysticks() && !controller_; ++i) OnDeviceAdded(i);
}

void ControllerRumble::OnDeviceAdded(int deviceIndex) {
  if (controller_ || !SDL_IsGameController(deviceIndex)) return;
  controller_ = SDL_GameControllerOpen(deviceIndex);
}

void ControllerRumble::OnDeviceRemoved(SDL_JoystickID id) {
  if (!controller_) return;
  // Removal events carry an instance id, not the device index used for opening, so the ids are
  // compared.
  if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller_)) != id) return;
  Close();
  OpenFirst();
}

void ControllerRumble::Play(HapticPattern pattern, double now) {
  if (!controller_) return;
  switch (pattern) {
    case HapticPattern::Light:
      pending_.push_back({now, 0x2800, 0x5000, 35});
      break;
    case HapticPattern::Medium:
      pending_.push_back({now, 0x6000, 0x9000, 70});
      break;
    case HapticPattern::Success:
      pending_.push_back({now, 0x3000, 0x7000, 60});
      // Waits in the queue until Update sees a time at least 0.12 after the first pulse.
      pending_.push_back({now + 0.12, 0x5000, 0xB000, 90});
      break;
    case HapticPattern::Failure:
      pending_.push_back({now, 0xC000, 0x3000, 220});
      pending_.push_back({now + 0.3, 0x8000, 0x2000, 150});
      break;
  }
  Update(now);
}

void ControllerRumble::Update(double now) {
  if (!controller_ || pending_.empty()) return;
  for (const Pulse& p : pending_)
    if (p.at <= now) SDL_GameControllerRumble(controller_, p.low, p.high, p.milliseconds);
  // Started pulses are dropped so that the next Update does not start them again.
  pending_.erase(
      std::remove_if(pending_.begin(), pending_.end(), [&](const Pulse& p) { return p.at <= now; }),
      pending_.end());
}

}  // namespace dt
