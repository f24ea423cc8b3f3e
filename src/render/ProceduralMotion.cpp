#include "render/ProceduralMotion.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

namespace dt {
namespace {
constexpr float kPi = glm::pi<float>();
// One stride of each leg per tile: the board moves the figure one tile in 0.4 s.
constexpr float kStride = 0.4f;
// A collected pickup pops up and is gone after this long.
constexpr float kPopTime = 0.55f;
// A beaten enemy flies off and is gone after this long.
constexpr float kKnockOutTime = 0.9f;
// A shouted word (a "KO!" over a beaten enemy) bursts out, drifts up and is gone after this long.
constexpr float kShoutTime = 1.1f;

glm::mat4 Translate(glm::vec3 v) {
  return glm::translate(glm::mat4(1), v);
}
glm::mat4 Rotate(float degrees, glm::vec3 axis) {
  return glm::rotate(glm::mat4(1), glm::radians(degrees), axis);
}
glm::mat4 Scale(float s) {
  return glm::scale(glm::mat4(1), glm::vec3(s));
}
float Clamp01(float t) {
  return std::clamp(t, 0.0f, 1.0f);
}
float EaseOut(float t) {
  t = Clamp01(t);
  return 1 - (1 - t) * (1 - t);
}
float SmoothStep(float from, float to, float t) {
  t = Clamp01((t - from) / (to - from));
  return t * t * (3 - 2 * t);
}
// A punch holds its pose for a moment as it lands (a hit-stop), so the blow reads before the
// figure pulls back; the rest of the motion plays on after the hold.
constexpr float kPunchLands = 0.2f;
constexpr float kHitStop = 0.1f;
constexpr float kPunchTime = 0.45f;
float PunchTime(float t) {
  if (t < kPunchLands) return t;
  if (t < kPunchLands + kHitStop) return kPunchLands;
  return t - kHitStop;
}

// Falls to 1 and bounces twice, like something dropped on the ground.
float Bounce(float t) {
  t = Clamp01(t);
  if (t < 0.6f) return (t / 0.6f) * (t / 0.6f);
  if (t < 0.85f) return 1 - 0.08f * std::sin(kPi * (t - 0.6f) / 0.25f);
  return 1 - 0.025f * std::sin(kPi * (t - 0.85f) / 0.15f);
}

// The fall: a shocked hop until the blow lands, then a topple forward onto the face.
constexpr float kShock = kImpactSeconds;
constexpr float kTopple = 0.35f;
// How far a fallen figure is lifted: the half thickness of its body over the tile's top.
constexpr float kLyingLift = 0.26f;

bool IsLeft(Limb limb) {
  return limb == Limb::LeftLeg || limb == Limb::LeftArm;
}
bool IsLeg(Limb limb) {
  return limb == Limb::LeftLeg || limb == Limb::RightLeg;
}
// Turning a limb forward (its end toward +z) is a negative turn about x.
glm::mat4 Swing(float forwardDegrees) {
  return Rotate(-forwardDegrees, {1, 0, 0});
}
// Raising an arm sideways (its end away from the body).
glm::mat4 Raise(float degrees, bool left) {
  return Rotate(left ? -degrees : degrees, {0, 0, 1});
}
}  // namespace

MotionKind MotionForState(std::string_view state) {
  const std::optional<AnimationState> declared = FindAnimationState(state);
  return declared ? declared->motion : MotionKind::None;
}

glm::mat4 MotionTransform(MotionKind kind, float t) {
  t = std::max(t, 0.0f);
  switch (kind) {
    case MotionKind::None:
      return glm::mat4(1);
    case MotionKind::Idle: {
      // Breathing: a slow bob with a slight squash.
      float s = std::sin(2 * kPi * t / 1.6f);
      return Translate({0, 0.02f * (s + 1), 0}) *
             glm::scale(glm::mat4(1), glm::vec3(1 - 0.01f * s, 1 + 0.02f * s, 1 - 0.01f * s));
    }
    case MotionKind::Walk: {
      // Up on every footfall, leaning into the walk, the hips rocking from side to side.
      float phase = 2 * kPi * t / kStride;
      float bob = std::abs(std::sin(phase));
      return Translate({0, 0.05f * bob, 0}) * Rotate(4 * std::sin(phase), {0, 0, 1}) *
             Rotate(6, {1, 0, 0});
    }
    case MotionKind::Win: {
      // Jumps of 0.6 s with a squash on landing and a full turn on every second one.
      float phase = std::fmod(t, 0.6f) / 0.6f;
      float height = 0.55f * std::sin(kPi * phase);
      float turn = static_cast<int>(t / 0.6f) % 2 ? 360 * phase : 0;
      float squash = phase < 0.12f ? 0.12f * (1 - phase / 0.12f) : 0;
      return Translate({0, height, 0}) * Rotate(turn, {0, 1, 0}) *
             glm::scale(glm::mat4(1), glm::vec3(1 + squash * 0.5f, 1 - squash, 1 + squash * 0.5f));
    }
    case MotionKind::Kick: {
      // A short hop forward into the blow, held as it lands, and back. The hop stays short of
      // the figure being struck, which stands most of a tile away, so the two never merge.
      const float k = PunchTime(t);
      float lean = k < kPunchTime ? std::sin(kPi * k / kPunchTime) : 0;
      return Translate({0, 0.08f * lean, 0.12f * lean}) * Rotate(20 * lean, {1, 0, 0});
    }
    case MotionKind::Fall: {
      // A shocked hop until the blow lands, then flat on the face (forward, away from the camera
      // behind), bouncing.
      float hop = t < kShock ? std::sin(kPi * t / kShock) : 0;
      float topple = Bounce((t - kShock) / kTopple);
      // The figure stands on a tile's top, so it lies down on it, not in it.
      // The shock jolts the body back before it topples forward.
      return Translate({0, 0.12f * hop + kLyingLift * topple, 0}) *
             Rotate(90 * topple - 14 * hop, {1, 0, 0});
    }
    case MotionKind::Bite: {
      // Two quick lunges.
      float lunge = t < 0.7f ? std::abs(std::sin(2 * kPi * t / 0.7f)) : 0;
      return Translate({0, 0.05f * lunge, 0.22f * lunge}) * Rotate(15 * lunge, {1, 0, 0});
    }
    case MotionKind::Spin:
      return Rotate(std::fmod(180 * t, 360.0f), {0, 1, 0});
    case MotionKind::Hover:
      // Bobbing and swaying, never edge-on to the camera behind, to catch the eye.
      return Translate({0, 0.07f * std::sin(2 * kPi * t / 1.4f), 0}) *
             Rotate(35 * std::sin(2 * kPi * t / 2.2f), {0, 1, 0});
    case MotionKind::Collect: {
      // Swells, jumps up spinning and shrinks away.
      float k = Clamp01(t / kPopTime);
      float swell = 1 + 0.45f * std::sin(kPi * std::min(k / 0.5f, 1.0f));
      float size = swell * (1 - SmoothStep(0.45f, 1.0f, k));
      return Translate({0, 0.9f * EaseOut(k), 0}) * Rotate(540 * EaseOut(k), {0, 1, 0}) *
             Scale(size);
    }
    case MotionKind::KnockOut: {
      // Thrown back (an enemy faces the figure, so back is its -z) on an arc, tumbling, then
      // gone with a shrink.
      float k = Clamp01(t / kKnockOutTime);
      float arc = 4 * k * (1 - k);
      float size = 1 - SmoothStep(0.6f, 1.0f, k);
      return Translate({0, 1.4f * arc, -2.2f * k}) * Rotate(-420 * k, {1, 0, 0}) * Scale(size);
    }
    case MotionKind::Blink:
    case MotionKind::BlinkOther:
      // A warning lamp swells a little as it lights.
      return Scale(MotionHides(kind, t) ? 1.0f : 1.15f);
    case MotionKind::ShoutOnImpact:
      return MotionTransform(MotionKind::Shout, t - kImpactSeconds);
    case MotionKind::Shout: {
      // Bursts out past its size and settles, with a wobble that dies away; drifts up and shrinks
      // away at the end.
      float burst = t < 0.16f ? 0.3f + 0.95f * EaseOut(t / 0.16f)
                              : 1.25f - 0.25f * SmoothStep(0.16f, 0.32f, t);
      float size = burst * (1 - SmoothStep(0.8f, kShoutTime, t));
      float wobble = 9 * std::sin(2 * kPi * t / 0.35f) * (1 - SmoothStep(0, 0.7f, t));
      return Translate({0, 0.35f * EaseOut(t / kShoutTime), 0}) * Rotate(wobble, {0, 0, 1}) *
             Scale(size);
    }
  }
  return glm::mat4(1);
}

bool MotionHides(MotionKind kind, float t) {
  // Warning lamps light in turn, twice a second each.
  if (kind == MotionKind::Blink) return std::fmod(t, 0.5f) >= 0.25f;
  if (kind == MotionKind::BlinkOther) return std::fmod(t, 0.5f) < 0.25f;
  if (kind == MotionKind::ShoutOnImpact)
    return t < kImpactSeconds || t >= kImpactSeconds + kShoutTime;
  if (kind == MotionKind::Collect) return t >= kPopTime;
  if (kind == MotionKind::KnockOut) return t >= kKnockOutTime;
  if (kind == MotionKind::Shout) return t >= kShoutTime;
  return false;
}

Limb LimbForName(std::string_view name) {
  if (name == "LegLeft") return Limb::LeftLeg;
  if (name == "LegRight") return Limb::RightLeg;
  if (name == "ArmLeft") return Limb::LeftArm;
  if (name == "ArmRight") return Limb::RightArm;
  return Limb::None;
}

glm::mat4 LimbTransform(MotionKind kind, float t, Limb limb) {
  if (limb == Limb::None) return glm::mat4(1);
  t = std::max(t, 0.0f);
  const bool left = IsLeft(limb), leg = IsLeg(limb);
  const float side = left ? 1.0f : -1.0f;
  switch (kind) {
    case MotionKind::Idle: {
      float s = std::sin(2 * kPi * t / 1.6f);
      return leg ? glm::mat4(1) : Raise(6 + 3 * s, left);
    }
    case MotionKind::Walk: {
      // Each leg forward once per stride, each arm against its own leg.
      float swing = std::sin(2 * kPi * t / kStride) * side;
      return leg ? Swing(34 * swing) : Swing(-30 * swing) * Raise(8, left);
    }
    case MotionKind::Win: {
      // Arms up and waving, legs tucked at the top of each jump.
      float phase = std::fmod(t, 0.6f) / 0.6f;
      if (leg) return Swing(25 * std::sin(kPi * phase)) * Raise(6, left);
      return Raise(150 + 15 * std::sin(2 * kPi * t / 0.3f), left);
    }
    case MotionKind::Kick: {
      // A right hook and a front kick with the right leg; the left side pulls back.
      const float k = PunchTime(t);
      float s = k < kPunchTime ? std::sin(kPi * k / kPunchTime) : 0;
      if (leg) return Swing(left ? -15 * s : 60 * s);
      return left ? Swing(-35 * s) * Raise(10, true) : Swing(95 * s);
    }
    case MotionKind::Fall: {
      // Arms flung out wide and back in the shock (startled, not cheering), then out in front to
      // break the fall; legs kick back.
      float shock = SmoothStep(0, kShock, t);
      float down = Bounce((t - kShock) / kTopple);
      if (leg) return Swing(-20 * down * (left ? 1.0f : 0.6f)) * Raise(10 * down, left);
      float startled = shock * (1 - down);
      return Raise(80 * startled + 40 * down, left) * Swing(150 * down - 35 * startled);
    }
    default:
      return glm::mat4(1);
  }
}

}  // namespace dt
