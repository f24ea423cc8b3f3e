#pragma once
// Haptic patterns played on a plugged-in game controller's rumble motors as timed pulses.

#include <SDL.h>

#include <vector>

#include "platform/Haptics.h"

namespace dt {

class ControllerRumble {
 public:
  ControllerRumble() = default;
  ~ControllerRumble();
  ControllerRumble(const ControllerRumble&) = delete;
  ControllerRumble& operator=(const ControllerRumble&) = delete;

  // Opens the first game controller found (after SDL's game controller system started).
  void OpenFirst();
  void Close();
  // Window events for plugging and unplugging.
  void OnDeviceAdded(int deviceIndex);
  void OnDeviceRemoved(SDL_JoystickID id);

  void Play(HapticPattern pattern, double now);
  // Starts the pulses that are due.
  void Update(double now);

 private:
  struct Pulse {
    double at;
    Uint16 low, high;
    Uint32 milliseconds;
  };
  SDL_GameController* controller_ = nullptr;
  std::vector<Pulse> pending_;
};

}  // namespace dt
