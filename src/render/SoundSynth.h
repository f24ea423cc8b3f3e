#pragma once
// The game's sound effects, synthesised in code: "dice_hit", "step", "coin", "power", "hit",
// "win", "lose", "tap", "bell" and "creak", as mono samples in -1..1.

#include <string_view>
#include <vector>

namespace dt {

class SoundSynth {
 public:
  // The samples of a named sound at a sample rate; empty for an unknown name.
  [[nodiscard]] static std::vector<float> Make(std::string_view name, int sampleRate);
  // Every name Make knows.
  [[nodiscard]] static std::vector<std::string_view> Names();
};

}  // namespace dt
