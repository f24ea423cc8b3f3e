#pragma once
// Integer arithmetic for the player's money, power and level index: a sum or difference beyond
// the 32-bit range stops at its end instead of wrapping.

#include <limits>

namespace dt {

[[nodiscard]] constexpr int SaturatingAdd(int a, int b) {
  const long long sum = static_cast<long long>(a) + b;
  if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(sum);
}

[[nodiscard]] constexpr int SaturatingSub(int a, int b) {
  const long long difference = static_cast<long long>(a) - b;
  if (difference > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (difference < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(difference);
}

}  // namespace dt
