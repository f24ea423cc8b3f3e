#pragma once
// Interpolation, Euler-angle and smoothing helpers on GLM types, with the conventions the game's
// scenes are authored in (y up, left-handed, rotations applied Z, then X, then Y).

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <limits>

namespace dt::math {

[[nodiscard]] float Clamp01(float value);
// Interpolations clamp t to [0, 1].
[[nodiscard]] float Lerp(float a, float b, float t);
[[nodiscard]] glm::vec3 Lerp(glm::vec3 a, glm::vec3 b, float t);
// Normalised component-wise blend along the shorter way round (b is negated when dot(a, b) < 0).
[[nodiscard]] glm::quat Nlerp(glm::quat a, glm::quat b, float t);

// Rotation from Euler angles in degrees: about Z first, then X, then Y (q = qY * qX * qZ).
[[nodiscard]] glm::quat Euler(glm::vec3 degrees);
// The inverse of Euler: angles in degrees, each in [0, 360). Near straight up/down (X = 90 or
// 270) the Z angle is folded into Y and returned as 0.
[[nodiscard]] glm::vec3 ToEuler(glm::quat rotation);

// Rotation equality as the engine defines it: dot(a, b) > 0.999999. The plain dot is used, not
// its absolute value, so q and -q (the same rotation) do NOT compare equal; SmoothDampRotation
// relies on the same test.
[[nodiscard]] bool Approximately(glm::quat a, glm::quat b);

inline constexpr float kNoSpeedLimit = std::numeric_limits<float>::infinity();

// Critically damped approach to target that reaches it in about smoothTime seconds and never
// passes a target that stays put. velocity is the caller's state between calls. A deltaTime that
// is not positive returns current and leaves velocity alone (nothing is divided by it).
[[nodiscard]] float SmoothDamp(float current, float target, float& velocity, float smoothTime,
                               float deltaTime, float maxSpeed = kNoSpeedLimit);
// The vector form limits the length of the change and snaps to target once it would pass it.
[[nodiscard]] glm::vec3 SmoothDamp(glm::vec3 current, glm::vec3 target, glm::vec3& velocity,
                                   float smoothTime, float deltaTime,
                                   float maxSpeed = kNoSpeedLimit);
// Smooth-damps the four components toward target (taken the shorter way round) and normalises.
// rate holds the per-second change of each component between calls. Returns current with rate
// untouched when the rotations are already equal (see Approximately) or deltaTime is not positive.
[[nodiscard]] glm::quat SmoothDampRotation(glm::quat current, glm::quat target, glm::quat& rate,
                                           float smoothTime, float deltaTime);

}  // namespace dt::math
