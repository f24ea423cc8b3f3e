#include "platform/Random.h"

namespace dt {
namespace {

// PCG32 (XSH RR, 64-bit state) written out here rather than taken from <random>: the standard
// distributions produce different numbers on different standard libraries, and replays and shared
// seeds must give the same dice everywhere.
constexpr std::uint64_t kMultiplier = 6364136223846793005ULL;
// Stream 54, the one used by the published PCG32 reference output, so Seed(42) can be checked
// against it.
constexpr std::uint64_t kIncrement = (54ULL << 1U) | 1U;

constexpr std::uint64_t Step(std::uint64_t state) {
  return state * kMultiplier + kIncrement;
}

constexpr std::uint64_t SeededState(std::uint64_t seed) {
  return Step(Step(0) + seed);
}

std::uint64_t gState = SeededState(0);

}  // namespace

void Random::Seed(std::uint64_t seed) {
  gState = SeededState(seed);
}

std::uint32_t Random::NextU32() {
  std::uint64_t old = gState;
  gState = Step(old);
  auto xorShifted = static_cast<std::uint32_t>(((old >> 18U) ^ old) >> 27U);
  auto rotation = static_cast<std::uint32_t>(old >> 59U);
  return (xorShifted >> rotation) | (xorShifted << ((32U - rotation) & 31U));
}

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  // The span is at most 2^32 - 1 (INT_MIN..INT_MAX), so it fits an unsigned 32-bit number once
  // computed in 64 bits.
  auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(maxExclusive) -
                                         static_cast<std::int64_t>(minInclusive));
  // Lemire's multiply-and-reject: the high half of draw * span is uniform on [0, span) once the
  // few low halves below (2^32 mod span) are rejected.
  std::uint64_t product = static_cast<std::uint64_t>(NextU32()) * span;
  auto low = static_cast<std::uint32_t>(product);
  if (low < span) {
    std::uint32_t threshold = (0U - span) % span;
    while (low < threshold) {
      product = static_cast<std::uint64_t>(NextU32()) * span;
      low = static_cast<std::uint32_t>(product);
    }
  }
  return static_cast<int>(static_cast<std::int64_t>(minInclusive) +
                          static_cast<std::int64_t>(product >> 32U));
}

float Random::Range(float minInclusive, float maxInclusive) {
  if (!(maxInclusive > minInclusive)) return minInclusive;
  // 24 random bits over 2^24 - 1 steps reach both 0 and 1 exactly. The arithmetic is done in
  // double so that a span wider than the largest float (-FLT_MAX..FLT_MAX) does not overflow.
  double t = static_cast<double>(NextU32() >> 8U) / 16777215.0;
  double lo = minInclusive;
  auto value = static_cast<float>(lo + (static_cast<double>(maxInclusive) - lo) * t);
  // Rounding to float can land a hair outside the range when the bounds differ greatly in size.
  if (value < minInclusive) return minInclusive;
  if (value > maxInclusive) return maxInclusive;
  return value;
}

}  // namespace dt
