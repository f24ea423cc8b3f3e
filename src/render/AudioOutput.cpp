/*
 * Opens an SDL audio device, synthesises the clips at its rate and mixes the playing voices into
 * its buffer. Play runs on the caller's thread and Callback on SDL's audio thread; they share the
 * voices, which Play changes only under the device lock that SDL holds during the callback. Voices
 * point into the clip list, so it must stay unchanged once one is playing.
 */
#include "render/AudioOutput.h"

#include <algorithm>
#include <system_error>

#include "render/SoundSynth.h"

namespace dt {

AudioOutput::~AudioOutput() {
  // Closing the device first ends the callbacks, which use the voices and clips about to be
  // destroyed.
  if (device_) SDL_CloseAudioDevice(device_);
  if (started_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::shared_ptr<AudioOutput> AudioOutput::Shared(std::string* error) {
  // Weak, so the last owner closes the device and a later call opens a new one.
  static std::weak_ptr<AudioOutput> shared;
  if (auto alive = shared.lock()) return alive;
  auto audio = std::make_shared<AudioOutput>();
  if (!audio->Open(error)) return nullptr;
  shared = audio;
  return audio;
}

bool AudioOutput::Open(std::string* error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    if (error) *error = std::string("no audio: ") + SDL_GetError();
    return false;
  }
  // Set before the device is opened, so the destructor quits the subsystem even if that fails.
  started_ = true;
  SDL_AudioSpec want{};
  want.freq = 48000;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 512;
  want.callback = &AudioOutput::Callback;
  want.userdata = this;
  SDL_AudioSpec have{};
  // Only rate and channel count may differ from the request; SDL converts the format, so the
  // callback can rely on floats.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                                SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
  if (!device_) {
    if (error) *error = std::string("no audio device: ") + SDL_GetError();
    return false;
  }
  channels_ = have.channels;
  // The clips are made for the rate the device really runs at.
  const int rate = have.freq;
  auto make = [rate] {
    std::vector<Clip> clips;
    for (std::string_view name : SoundSynth::Names())
      clips.push_back({name, SoundSynth::Make(name, rate)});
    return clips;
  };
  try {
    making_ = std::async(std::launch::async, make);
  } catch (const std::system_error&) {
    clips_ = make();
  }
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void AudioOutput::Play(std::string_view name) {
  if (!device_) return;
  // Waits if the clips are still being made. get leaves the future invalid, so the list is
  // assigned here only once.
  if (making_.valid()) clips_ = making_.get();
  const Clip* clip = nullptr;
  for (const Clip& c : clips_)
    if (c.name == name) clip = &c;
  if (!clip) return;
  SDL_LockAudioDevice(device_);
  // A free voice, or else the one furthest into its sound.
  Voice* slot = &voices_[0];
  for (Voice& v : voices_) {
    if (!v.clip) {
      slot = &v;
      break;
    }
    // With every voice busy at positions such as 300, 900 and 500, the one at 900 is replaced.
    if (v.position > slot->position) slot = &v;
  }
  slot->clip = clip;
  slot->position = 0;
  SDL_UnlockAudioDevice(device_);
}

void AudioOutput::SetMuted(bool muted) {
  if (device_) SDL_PauseAudioDevice(device_, muted ? 1 : 0);
}

void AudioOutput::Callback(void* self, Uint8* stream, int bytes) {
  auto* audio = static_cast<AudioOutput*>(self);
  // A frame is one sample per channel: 4096 bytes in stereo are 1024 floats, or 512 frames.
  const int frames = bytes / static_cast<int>(sizeof(float)) / audio->channels_;
  audio->Mix(reinterpret_cast<float*>(stream), frames);
}

void AudioOutput::Mix(float* out, int frames) {
  std::fill(out, out + frames * channels_, 0.0f);
  for (Voice& v : voices_) {
    if (!v.clip) continue;
    const std::vector<float>& samples = v.clip->samples;
    for (int f = 0; f < frames && v.position < samples.size(); ++f, ++v.position) {
      const float s = samples[v.position] * 0.6f;
      for (int c = 0; c < channels_; ++c) out[f * channels_ + c] += s;
    }
    if (v.position >= samples.size()) v.clip = nullptr;
  }
  // Voices add up: two samples of 1.0 give 1.2 after scaling, cut here to 1.0.
  for (int i = 0; i < frames * channels_; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace dt
