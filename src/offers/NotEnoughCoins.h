#pragma once
// What an offer's buy button tells a player who taps it without the money for it.

namespace dt {

inline constexpr const char* kNotEnoughCoins = "Not enough coins";

}  // namespace dt
