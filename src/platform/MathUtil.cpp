/*
 * Blends, converts and smooths scalars, vectors and quaternions with free functions that keep no
 * state of their own; what must survive between frames is the velocity or rate the caller passes
 * by reference. Interpolation factors go through Clamp01, so the blends don't extrapolate. Euler
 * and ToEuler depend on the same rotation order and have to change together. SmoothDampRotation
 * runs the scalar SmoothDamp on each component, then normalises, and shares its equality threshold
 * with Approximately.
 */
#include "platform/MathUtil.h"

#include <cmath>

namespace dt::math {
namespace {

// For unit quaternions the dot is the cosine of half the angle between them, so this threshold
// treats rotations less than about 0.16 degrees apart as equal.
constexpr float kSameRotationDot = 0.999999f;

float Dot(glm::quat a, glm::quat b) {
  return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

// Maps an angle into [0, 360). fmod keeps the sign of its input, so -90 stays -90 and needs the
// added turn to become 270, while 725 gives 5 directly.
float WrapDegrees(float degrees) {
  float wrapped = std::fmod(degrees, 360.0f);
  if (wrapped < 0.0f) wrapped += 360.0f;
  // A tiny negative angle plus 360 rounds to exactly 360.
  if (wrapped >= 360.0f) wrapped = 0.0f;
  return wrapped;
}

}  // namespace

float Clamp01(float value) {
  if (value < 0.0f) return 0.0f;
  if (value > 1.0f) return 1.0f;
  return value;
}

float Lerp(float a, float b, float t) {
  return a + (b - a) * Clamp01(t);
}

glm::vec3 Lerp(glm::vec3 a, glm::vec3 b, float t) {
  return a + (b - a) * Clamp01(t);
}

glm::quat Nlerp(glm::quat a, glm::quat b, float t) {
  t = Clamp01(t);
  // Negating b leaves its rotation unchanged but puts it in the same half of quaternion space as
  // a, so the blend takes the shorter arc.
  if (Dot(a, b) < 0.0f) b = -b;
  glm::quat blended(a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t,
                    a.z + (b.z - a.z) * t);
  float length = std::sqrt(Dot(blended, blended));
  // Written as a negated test so that a NaN length also ends in the identity rotation instead of a
  // division.
  if (!(length > 0.0f)) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  return blended / length;
}

glm::quat Euler(glm::vec3 degrees) {
  glm::vec3 radians = glm::radians(degrees);
  glm::quat qx = glm::angleAxis(radians.x, glm::vec3(1.0f, 0.0f, 0.0f));
  glm::quat qy = glm::angleAxis(radians.y, glm::vec3(0.0f, 1.0f, 0.0f));
  glm::quat qz = glm::angleAxis(radians.z, glm::vec3(0.0f, 0.0f, 1.0f));
  return qy * qx * qz;
}

// Reads the angles off the matrix entries and wraps them last. For Euler(-30, 0, 0), r12 is 0.5,
// sinX is -0.5, asin gives -30 degrees and the result is 330.
glm::vec3 ToEuler(glm::quat rotation) {
  glm::quat q = glm::normalize(rotation);
  // Entries of the rotation matrix R = Ry * Rx * Rz (row, column) that the angles can be read from:
  // R12 = -sin(x), R02 / R22 = tan(y), R10 / R11 = tan(z).
  float r12 = 2.0f * (q.y * q.z - q.w * q.x);
  float sinX = -r12;
  // Rounding can push the value just past 1 in magnitude, where asin would return NaN.
  if (sinX > 1.0f) sinX = 1.0f;
  if (sinX < -1.0f) sinX = -1.0f;
  float x = std::asin(sinX);
  float y = 0.0f;
  float z = 0.0f;
  // Beyond this limit, about a quarter degree from vertical, r02, r22, r10 and r11 are all close
  // to zero and atan2 would return noise.
  if (std::fabs(sinX) < 0.99999f) {
    float r02 = 2.0f * (q.x * q.z + q.w * q.y);
    float r22 = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);
    float r10 = 2.0f * (q.x * q.y + q.w * q.z);
    float r11 = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
    y = std::atan2(r02, r22);
    z = std::atan2(r10, r11);
  } else {
    // Looking straight up or down only y -/+ z is defined; keep it all in y.
    float r00 = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
    float r20 = 2.0f * (q.x * q.z - q.w * q.y);
    y = std::atan2(-r20, r00);
  }
  glm::vec3 degrees = glm::degrees(glm::vec3(x, y, z));
  return {WrapDegrees(degrees.x), WrapDegrees(degrees.y), WrapDegrees(degrees.z)};
}

bool Approximately(glm::quat a, glm::quat b) {
  return Dot(a, b) > kSameRotationDot;
}

// Moves along a damped spring curve. From 0 to 10 with no velocity, smoothTime 1 and deltaTime
// 0.5: omega is 2, x is 1, decay is about 0.368, temp is -10, so the output is about 2.63 and
// velocity about 7.37.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed) {
  if (!(deltaTime > 0.0f)) return current;
  // The floor keeps omega finite when smoothTime is zero or negative.
  smoothTime = std::fmax(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * deltaTime;
  // A cheap approximation of exp(-x), accurate for the small x of per-frame steps.
  float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float originalTarget = target;
  float maxChange = maxSpeed * smoothTime;
  if (change < -maxChange) {
    change = -maxChange;
  } else if (change > maxChange) {
    change = maxChange;
  }
  target = current - change;
  float temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * decay;
  float output = target + (change + temp) * decay;
  // Both sides agree when the output has passed the target in the direction of travel, or has
  // reached it from above; the result then lands on the target and velocity becomes zero.
  if ((originalTarget - current > 0.0f) == (output > originalTarget)) {
    output = originalTarget;
    velocity = (output - originalTarget) / deltaTime;
  }
  return output;
}

glm::vec3 SmoothDamp(glm::vec3 current, glm::vec3 target, glm::vec3& velocity, float smoothTime,
                     float deltaTime, float maxSpeed) {
  if (!(deltaTime > 0.0f)) return current;
  smoothTime = std::fmax(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * deltaTime;
  float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  glm::vec3 change = current - target;
  glm::vec3 originalTarget = target;
  float maxChange = maxSpeed * smoothTime;
  float lengthSquared = glm::dot(change, change);
  // Scales the whole vector rather than each axis, so the speed limit doesn't bend the direction
  // of travel.
  if (lengthSquared > maxChange * maxChange) change = change / std::sqrt(lengthSquared) * maxChange;
  target = current - change;
  glm::vec3 temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * decay;
  glm::vec3 output = target + (change + temp) * decay;
  // A positive dot means the output lies beyond the target as seen from current.
  if (glm::dot(originalTarget - current, output - originalTarget) > 0.0f) {
    output = originalTarget;
    velocity = (output - originalTarget) / deltaTime;
  }
  return output;
}

glm::quat SmoothDampRotation(glm::quat current, glm::quat target, glm::quat& rate, float smoothTime,
                             float deltaTime) {
  if (!(deltaTime > 0.0f)) return current;
  float dot = Dot(current, target);
  if (dot > kSameRotationDot) return current;
  // Damping toward the negated target reaches the same rotation without swinging the long way
  // round.
  if (dot <= 0.0f) target = -target;
  // Each component is damped on its own; the velocities SmoothDamp writes are replaced below by
  // the change that survived normalisation.
  float vx = rate.x;
  float vy = rate.y;
  float vz = rate.z;
  float vw = rate.w;
  glm::vec4 damped(SmoothDamp(current.x, target.x, vx, smoothTime, deltaTime),
                   SmoothDamp(current.y, target.y, vy, smoothTime, deltaTime),
                   SmoothDamp(current.z, target.z, vz, smoothTime, deltaTime),
                   SmoothDamp(current.w, target.w, vw, smoothTime, deltaTime));
  float length = glm::length(damped);
  if (!(length > 0.0f)) return current;
  damped /= length;
  glm::quat result(damped.w, damped.x, damped.y, damped.z);
  // Measured from the normalised result, so the next call starts from the motion that really took
  // place.
  rate.x = (result.x - current.x) / deltaTime;
  rate.y = (result.y - current.y) / deltaTime;
  rate.z = (result.z - current.z) / deltaTime;
  rate.w = (result.w - current.w) / deltaTime;
  return result;
}

}  // namespace dt::math
