#include "encounters/TapToTime.h"

#include <cmath>

#include "platform/GameObject.h"
#include "platform/Haptics.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/MathUtil.h"
#include "platform/Time.h"
#include "platform/TypeRegistry.h"

namespace dt {

void TapToTime::Describe(TypeBuilder<TapToTime>& type) {
  type.Field("_arrow", &TapToTime::_arrow)
      .Field("_minAngel", &TapToTime::_minAngel)
      .Field("_maxAnge", &TapToTime::_maxAnge)
      .Field("_damage", &TapToTime::_damage)
      .Field("_tapCue", &TapToTime::_tapCue)
      .Field("_rating", &TapToTime::_rating);
}

Task<float> TapToTime::StartMovingAsync(float moveTime) {
  if (GameObject* cue = _tapCue.Get()) cue->SetActive(true);
  // The last fight's damage would otherwise still show under the swinging needle.
  if (Text* damage = _damage.Get()) damage->SetText("");
  if (Text* rating = _rating.Get()) rating->SetText("");
  gameObject().SetActive(true);
  std::optional<float> tap = co_await RunRoutine(StartMoving(moveTime));
  gameObject().SetActive(false);
  Haptics::Play(HapticPattern::Medium);
  // The word waits, hidden with the meter, for the damage to show.
  if (Text* rating = _rating.Get())
    rating->SetText(RatingWord(CalculateDiscretValue(tap.value_or(0.0f))));
  co_return tap.value_or(0.0f);
}

Task<> TapToTime::ShowDamage(float damage) {
  if (GameObject* cue = _tapCue.Get()) cue->SetActive(false);
  gameObject().SetActive(true);
  _damage->SetText(Format("{0}", damage));
  // The blow lands: the meter jolts and settles (its place only; the wait is the same).
  StartRoutine(Jolt());
  co_await WaitSeconds(1.0f);
  gameObject().SetActive(false);
}

Routine<> TapToTime::Jolt() {
  constexpr float kJoltSeconds = 0.3f;
  Transform& meter = transform();
  const glm::vec3 rest = meter.LocalPosition();
  const float start = Time::GameTime();
  for (float t = 0; t < kJoltSeconds; t = Time::GameTime() - start) {
    const float left = 1 - t / kJoltSeconds;
    meter.SetLocalPosition(rest + glm::vec3(0.035f * left * left * std::sin(t * 70.0f),
                                            0.02f * left * left * std::cos(t * 55.0f), 0));
    co_await NextFrame();
  }
  meter.SetLocalPosition(rest);
}

Routine<std::optional<float>> TapToTime::StartMoving(float moveTime) {
  // A zero or negative half-swing would either never wait for a frame or divide by zero.
  if (!(moveTime > 0.0f)) {
    Log::Warning(Format("TapToTime on '{0}': the half-swing time must be positive, not {1}",
                        gameObject().Name(), moveTime));
    co_return;
  }
  const glm::quat left = math::Euler({_minAngel, 90.0f, 90.0f});
  const glm::quat right = math::Euler({_maxAnge, 90.0f, 90.0f});
  bool leftToRight = true;
  while (true) {
    const glm::quat from = leftToRight ? left : right;
    const glm::quat to = leftToRight ? right : left;
    const float start = Time::UnscaledTime();
    const float end = start + moveTime;
    while (end >= Time::UnscaledTime()) {
      // Yielding first means a tap in the frame the meter appears is never seen.
      co_yield std::optional<float>();
      const float t = (Time::UnscaledTime() - start) / moveTime;
      if (Input::GetPointerDown()) {
        co_yield std::optional<float>(ConvertValue(t));
        co_return;
      }
      _arrow->SetLocalRotation(math::Nlerp(from, to, math::Clamp01(t)));
      if (GameObject* cue = _tapCue.Get()) {
        // Two beats a second, in step with nothing the player has to time.
        const float beat = 0.5f + 0.5f * std::sin(Time::UnscaledTime() * 12.566f);
        cue->transform().SetLocalScale(glm::vec3(1 + 0.18f * beat));
      }
    }
    leftToRight = !leftToRight;
  }
}

float TapToTime::ConvertValue(float value) {
  if (value < 0.5f) return 2.0f * value;
  return 2.0f * std::fabs(value - 1.0f);
}

const char* TapToTime::RatingWord(float strength) {
  if (strength >= 1.0f) return "PERFECT!";
  if (strength >= 0.8f) return "GREAT!";
  if (strength >= 0.6f) return "GOOD";
  if (strength >= 0.4f) return "OK";
  return "WEAK";
}

float TapToTime::CalculateDiscretValue(float value) {
  if (value >= 0.8f) return 1.0f;
  if (value >= 0.6f) return 0.8f;
  if (value >= 0.4f) return 0.6f;
  if (value >= 0.2f) return 0.4f;
  return 0.2f;
}

}  // namespace dt
