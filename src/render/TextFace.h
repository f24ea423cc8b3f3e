#pragma once
// The game's text face: a rounded, friendly bold face (Comfortaa Bold, from Debian's
// fonts-comfortaa), or DejaVu Sans Bold when it is not installed.

#include <string>

namespace dt {

inline constexpr const char* kTextFacePath =
    "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf";
inline constexpr const char* kFallbackFacePath =
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// The face to load: `wanted` when given, else the game's face if its file can be read, else
// the fallback, with one log line saying so.
[[nodiscard]] std::string ChooseTextFace(const std::string& wanted,
                                         const std::string& face = kTextFacePath);

}  // namespace dt
