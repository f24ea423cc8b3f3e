#pragma once
// Motion drawn on top of an animated object's pose, chosen by its animator's state name: a bob
// while idle, a bounce while walking, jumps for a win, a lean for a kick, a tip-over for a fall,
// a lunge for a bite, a turn for a spin. Only the picture moves; game transforms stay as they are.

#include <glm/glm.hpp>
#include <string_view>

namespace dt {

enum class MotionKind { None, Idle, Walk, Win, Kick, Fall, Bite, Spin, Collect };

// The motion for a state name (case-insensitive: "Idle", "Walk"/"Run", "Win"/"Dance"/"Jump",
// "Kick"/"Attack", "Fall"/"FallDown", "Bite", "Spin"/"Rotate", "Collect"/"Pop").
[[nodiscard]] MotionKind MotionForState(std::string_view state);
// The extra transform in the object's own frame (its origin is the pivot) after seconds in the
// state.
[[nodiscard]] glm::mat4 MotionTransform(MotionKind kind, float seconds);

}  // namespace dt
