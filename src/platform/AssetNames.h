#pragma once
// The declared names a level file or the game's code may use for art and sound: the meshes the
// renderer builds, the animation states it moves, the sound effects it synthesises and the icons
// it draws. The window layer builds exactly these (its tests hold it to the lists) and `validate`
// names every other one it meets, so a misspelt name fails a check instead of drawing or playing
// nothing.

#include <optional>
#include <span>
#include <string_view>

namespace dt {

// The motion the renderer draws on an animated object in a state.
enum class MotionKind {
  None,
  Idle,
  Walk,
  Win,
  Kick,
  Fall,
  Bite,
  Spin,
  Hover,
  Collect,
  KnockOut,
  Shout,
  ShoutOnImpact,
  Blink,
  BlinkOther  // lamps that light in turn with a Blink pair
};

struct AnimationState {
  std::string_view name;
  MotionKind motion;
};

// One kind of declared name, for messages ("mesh", "animation state", ...) and lookups.
struct NameList {
  std::string_view what;
  std::span<const std::string_view> names;
  bool ignoreCase = false;
  // Whether the list holds the name (letter case aside when the list ignores it).
  [[nodiscard]] bool Holds(std::string_view name) const;
};

// The meshes a MeshRenderer or the scenery may name.
[[nodiscard]] const NameList& MeshNames();
// The sprites an Image, a look or a dialog may name ("" and "panel" are plain panels).
[[nodiscard]] const NameList& IconNames();
// The sound effects Sound::Play may name.
[[nodiscard]] const NameList& SoundNames();
// The animation states an Animator may enter, letter case aside.
[[nodiscard]] const NameList& AnimationStateNames();
// Each declared state with its motion.
[[nodiscard]] std::span<const AnimationState> AnimationStates();
// The declared state of that name (letter case aside), if any.
[[nodiscard]] std::optional<AnimationState> FindAnimationState(std::string_view name);

}  // namespace dt
