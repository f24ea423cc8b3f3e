#include "render/ProceduralMotion.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

namespace dt {
namespace {
constexpr float kPi = glm::pi<float>();

bool Contains(std::string_view text, std::string_view word) {
  if (word.size() > text.size()) return false;
  for (std::size_t i = 0; i + word.size() <= text.size(); ++i) {
    bool match = true;
    for (std::size_t k = 0; k < word.size() && match; ++k)
      match = std::tolower(static_cast<unsigned char>(text[i + k])) == word[k];
    if (match) return true;
  }
  return false;
}

glm::mat4 Translate(glm::vec3 v) {
  return glm::translate(glm::mat4(1), v);
}
glm::mat4 Rotate(float degrees, glm::vec3 axis) {
  return glm::rotate(glm::mat4(1), glm::radians(degrees), axis);
}
float EaseOut(float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return 1 - (1 - t) * (1 - t);
}
}  // namespace

MotionKind MotionForState(std::string_view state) {
  if (Contains(state, "fall")) return MotionKind::Fall;
  if (Contains(state, "walk") || Contains(state, "run")) return MotionKind::Walk;
  if (Contains(state, "win") || Contains(state, "dance") || Contains(state, "jump"))
    return MotionKind::Win;
  if (Contains(state, "kick") || Contains(state, "attack") || Contains(state, "punch"))
    return MotionKind::Kick;
  if (Contains(state, "bite")) return MotionKind::Bite;
  if (Contains(state, "spin") || Contains(state, "rotate")) return MotionKind::Spin;
  if (Contains(state, "collect") || Contains(state, "pop")) return MotionKind::Collect;
  if (Contains(state, "idle")) return MotionKind::Idle;
  return MotionKind::None;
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
      // One hop per 0.2 s step, swaying from side to side.
      float hop = std::abs(std::sin(kPi * t / 0.2f));
      float sway = std::sin(kPi * t / 0.2f);
      return Translate({0, 0.08f * hop, 0}) * Rotate(5 * sway, {0, 0, 1});
    }
    case MotionKind::Win: {
      // Jumps of 0.6 s with a full turn on every second one.
      float phase = std::fmod(t, 0.6f) / 0.6f;
      float height = 0.55f * std::sin(kPi * phase);
      float turn = static_cast<int>(t / 0.6f) % 2 ? 360 * phase : 0;
      return Translate({0, height, 0}) * Rotate(turn, {0, 1, 0});
    }
    case MotionKind::Kick: {
      // Lean forward and back in 0.45 s.
      float lean = t < 0.45f ? std::sin(kPi * t / 0.45f) : 0;
      return Translate({0, 0, 0.15f * lean}) * Rotate(28 * lean, {1, 0, 0});
    }
    case MotionKind::Fall:
      return Rotate(-90 * EaseOut(t / 0.5f), {1, 0, 0});
    case MotionKind::Bite: {
      // Two quick lunges.
      float lunge = t < 0.7f ? std::abs(std::sin(2 * kPi * t / 0.7f)) : 0;
      return Translate({0, 0.05f * lunge, 0.35f * lunge}) * Rotate(15 * lunge, {1, 0, 0});
    }
    case MotionKind::Spin:
      return Rotate(std::fmod(180 * t, 360.0f), {0, 1, 0});
    case MotionKind::Collect: {
      float k = EaseOut(t / 0.6f);
      return Translate({0, 1.2f * k, 0}) * Rotate(720 * k, {0, 1, 0});
    }
  }
  return glm::mat4(1);
}

}  // namespace dt
