#pragma once
// Motion drawn on top of an animated object's pose, chosen by its animator's state name: a bob
// while idle, a striding walk, jumps for a win, a punch for a kick, a shocked hop until the
// blow lands and a topple onto the face for a fall, a lunge for a bite, a turn for a spin, a pop
// for a collected pickup, a knock-out for a beaten enemy and a shout for a word that bursts out
// over a moment (at once, or when a fall's blow lands). Only the picture moves; game transforms
// stay as they are.
//
// A figure's limbs swing with the clip of the nearest animator above them: objects named
// "LegLeft", "LegRight", "ArmLeft" and "ArmRight" turn about their own origin (the hip or the
// shoulder), so the legs stride and the arms swing against them.

#include <glm/glm.hpp>
#include <string_view>

#include "platform/AssetNames.h"

namespace dt {

// A fall's blow lands this long after the fall starts: the figure is startled first, then thrown.
// A word shouted on impact (an "OUCH!") bursts out then, and the level data times what strikes the
// figure to it (a train's run to the figure, a branch's drop onto its head).
inline constexpr float kImpactSeconds = 0.25f;
enum class Limb { None, LeftLeg, RightLeg, LeftArm, RightArm };

// The motion of a declared animation state (AnimationStates in platform/AssetNames.h, letter
// case aside); None for any other name.
[[nodiscard]] MotionKind MotionForState(std::string_view state);
// The extra transform in the object's own frame (its origin is the pivot) after seconds in the
// state.
[[nodiscard]] glm::mat4 MotionTransform(MotionKind kind, float seconds);
// Whether the motion has taken the object out of the picture (a popped pickup, a knocked-out
// enemy): it and everything under it are not drawn.
[[nodiscard]] bool MotionHides(MotionKind kind, float seconds);

// The limb an object's name makes it, or Limb::None.
[[nodiscard]] Limb LimbForName(std::string_view name);
// The limb's turn about its joint during the figure's motion.
[[nodiscard]] glm::mat4 LimbTransform(MotionKind kind, float seconds, Limb limb);

}  // namespace dt
