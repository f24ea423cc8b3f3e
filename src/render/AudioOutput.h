#pragma once
// Plays the synthesised sound effects through an SDL audio device, mixing up to a few at once.
// Without an audio device (none present, or the driver fails) sounds are silently skipped.

#include <SDL.h>

#include <array>
#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace dt {

class AudioOutput {
 public:
  AudioOutput() = default;
  ~AudioOutput();
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;

  // The process's one output (some drivers allow a single open device), opened on first use and
  // shared by every window; null with a message when there is no device.
  [[nodiscard]] static std::shared_ptr<AudioOutput> Shared(std::string* error);
  // Opens the default device; returns false with a message when there is none.
  [[nodiscard]] bool Open(std::string* error);
  void Play(std::string_view name);
  // A muted device keeps its place in every sound and resumes there.
  void SetMuted(bool muted);

 private:
  struct Clip {
    std::string_view name;
    std::vector<float> samples;
  };
  struct Voice {
    const Clip* clip = nullptr;
    std::size_t position = 0;
  };
  static void Callback(void* self, Uint8* stream, int bytes);
  void Mix(float* out, int frames);

  SDL_AudioDeviceID device_ = 0;
  bool started_ = false;
  int channels_ = 2;
  std::vector<Clip> clips_;
  // The clips being made on a thread of their own: the window's first frame does not wait for
  // them, and no sound is wanted before the first tap.
  std::future<std::vector<Clip>> making_;
  std::array<Voice, 12> voices_{};
};

}  // namespace dt
