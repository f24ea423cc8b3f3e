#pragma once
// The engine's one seedable random generator: PCG32, identical output on every machine and
// compiler.

#include <cstdint>

namespace dt {

// One process-wide stream, meant for the main thread (not synchronised). Until Seed is called the
// stream behaves as if Seed(0) had been called, so unseeded runs are reproducible too.
class Random {
 public:
  static void Seed(std::uint64_t seed);
  // A whole number in [minInclusive, maxExclusive), every value equally likely. Equal bounds give
  // the bound; a reversed range (max < min) gives minInclusive. Works for the full int range.
  [[nodiscard]] static int Range(int minInclusive, int maxExclusive);
  // A number in [minInclusive, maxInclusive], both ends included. A reversed or NaN range gives
  // minInclusive.
  [[nodiscard]] static float Range(float minInclusive, float maxInclusive);
  [[nodiscard]] static std::uint32_t NextU32();
};

}  // namespace dt
