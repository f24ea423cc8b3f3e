/*
 * Builds a named sound in memory from a few short tones. Make turns the name into a list of Tone
 * values and hands them in order to Render, which adds each one into the same sample buffer, so
 * tones that overlap in time are summed. One Noise generator runs through the tones of a call and
 * starts from a fixed seed, so the same name and rate give the same samples again.
 */
#include "render/SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/AssetNames.h"

namespace dt {
namespace {
constexpr float kTwoPi = 6.2831853f;

struct Tone {
  float start, length;  // seconds
  float from, to;       // frequency glide, Hz
  float gain;
  float decay;      // per second, exponential
  float harmonics;  // 0 pure sine .. 1 bright
  float noise;      // amount of noise mixed in
};

class Noise {
 public:
  // The top 24 bits of the state, 0 to 16777215, divided by 8388608 give 0 to just under 2, so the
  // result runs from -1 up to, but not including, 1.
  float Next() {
    state_ = state_ * 1664525u + 1013904223u;
    return static_cast<float>(state_ >> 8) / 8388608.0f - 1.0f;
  }

 private:
  std::uint32_t state_ = 22222u;
};

void Render(std::vector<float>& out, int rate, const Tone& t, Noise& noise) {
  const int begin = static_cast<int>(t.start * static_cast<float>(rate));
  const int count = static_cast<int>(t.length * static_cast<float>(rate));
  if (static_cast<int>(out.size()) < begin + count)
    out.resize(static_cast<std::size_t>(begin + count), 0.0f);
  float phase = 0, lowpass = 0;
  for (int i = 0; i < count; ++i) {
    float time = static_cast<float>(i) / static_cast<float>(rate);
    float k = time / t.length;
    float freq = t.from + (t.to - t.from) * k;
    // The phase is summed sample by sample because the frequency glides; computing it as frequency
    // times time would bend the pitch too far.
    phase += kTwoPi * freq / static_cast<float>(rate);
    float wave =
        std::sin(phase) + t.harmonics * (0.5f * std::sin(2 * phase) + 0.25f * std::sin(3 * phase));
    // A one-pole low-pass that moves a quarter of the way to each new random value. It also
    // weakens the noise, which the factor 2.5 below makes up for.
    lowpass += 0.25f * (noise.Next() - lowpass);
    float attack = std::min(1.0f, time / 0.004f);
    // The 4 ms fade in and 10 ms fade out keep a tone from clicking where it starts or is cut off.
    float release = std::min(1.0f, (t.length - time) / 0.01f);
    float envelope = attack * release * std::exp(-t.decay * time);
    out[static_cast<std::size_t>(begin + i)] +=
        t.gain * envelope * ((1 - t.noise) * wave + t.noise * 2.5f * lowpass);
  }
}
}  // namespace

std::vector<std::string_view> SoundSynth::Names() {
  const auto& declared = SoundNames().names;
  return {declared.begin(), declared.end()};
}

std::vector<float> SoundSynth::Make(std::string_view name, int rate) {
  std::vector<Tone> tones;
  if (name == "dice_hit") {
    tones = {{0, 0.09f, 220, 140, 0.7f, 40, 0.3f, 0.6f}};
  } else if (name == "step") {
    tones = {{0, 0.08f, 150, 90, 0.6f, 35, 0.1f, 0.25f}};
  } else if (name == "coin") {
    tones = {{0, 0.08f, 988, 988, 0.45f, 8, 0.6f, 0},
             {0.07f, 0.32f, 1319, 1319, 0.45f, 9, 0.6f, 0}};
  } else if (name == "power") {
    tones = {{0, 0.3f, 300, 900, 0.5f, 3, 0.8f, 0}, {0.05f, 0.3f, 450, 1350, 0.2f, 5, 0.3f, 0}};
  } else if (name == "hit") {
    tones = {{0, 0.16f, 120, 50, 0.8f, 18, 0.4f, 0.5f}};
  } else if (name == "win") {
    const float notes[] = {523.25f, 659.25f, 783.99f, 1046.5f};
    // Notes start 0.11 s apart but last 0.14 s, so neighbours overlap by 0.03 s; the last one
    // rings for 0.5 s with a slower decay.
    for (int i = 0; i < 4; ++i)
      tones.push_back({0.11f * i, i == 3 ? 0.5f : 0.14f, notes[i], notes[i], 0.4f,
                       i == 3 ? 4.0f : 10.0f, 0.7f, 0});
  } else if (name == "lose") {
    const float notes[] = {392.0f, 329.63f, 261.63f};
    for (int i = 0; i < 3; ++i)
      tones.push_back({0.18f * i, i == 2 ? 0.5f : 0.2f, notes[i],
                       i == 2 ? notes[i] * 0.94f : notes[i], 0.4f, 4, 0.5f, 0});
  } else if (name == "bell") {
    // A crossing's warning bell: two bright rings.
    for (int i = 0; i < 2; ++i) tones.push_back({0.14f * i, 0.14f, 1760, 1760, 0.35f, 16, 0.9f, 0});
  } else if (name == "creak") {
    // Wood giving way: a low, rough groan that bends down.
    tones = {{0, 0.28f, 180, 110, 0.5f, 6, 0.9f, 0.35f}};
  } else if (name == "tap") {
    tones = {{0, 0.03f, 1400, 1100, 0.35f, 90, 0.2f, 0}};
  } else {
    return {};
  }
  std::vector<float> out;
  Noise noise;
  for (const Tone& t : tones) Render(out, rate, t, noise);
  float peak = 0;
  for (float s : out) peak = std::max(peak, std::abs(s));
  // Only ever turns a sound down: a peak of 1.6 halves every sample, while a quieter sound keeps
  // its level.
  if (peak > 0.8f)
    for (float& s : out) s *= 0.8f / peak;
  return out;
}

}  // namespace dt
