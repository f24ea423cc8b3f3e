#pragma once
// The timing meter that decides every fight: an arrow swings between two angles until the
// player taps; the closer the tap to the middle of a swing, the higher the raw value, which the
// fight turns into one of five strength steps. The meter also shows the resulting damage.

#include <array>
#include <optional>

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Routine.h"
#include "platform/Task.h"
#include "platform/Text.h"
#include "platform/Transform.h"

namespace dt {

class TapToTime : public Component {
 public:
  // Shows the meter, swings until a tap, hides the meter and plays a medium haptic impulse.
  // Yields the raw value of the tap.
  [[nodiscard]] Task<float> StartMovingAsync(float moveTime);
  // Shows the meter with the damage for 1 s of game time, then hides it.
  [[nodiscard]] Task<> ShowDamage(float damage);
  // Yields nothing while the arrow swings (moveTime seconds of real time per half-swing), then
  // the tap's raw value once, and ends. A half-swing time that is not positive cannot swing:
  // the routine ends at once without a tap value (StartMovingAsync then yields 0).
  [[nodiscard]] Routine<std::optional<float>> StartMoving(float moveTime);
  // A short shake of the meter where it stands, as the damage shows.
  [[nodiscard]] Routine<> Jolt();

  // Position within a half-swing (0 at its start, 1 at its end) to the raw value: 0 at either
  // end, 1 in the middle. Not clamped.
  [[nodiscard]] static float ConvertValue(float value);
  // Raw value to strength step 0.2, 0.4, 0.6, 0.8 or 1.0, each bound inclusive from below.
  [[nodiscard]] static float CalculateDiscretValue(float value);
  // The strength steps, weakest first.
  static constexpr std::array<float, 5> kStrengthSteps = {0.2f, 0.4f, 0.6f, 0.8f, 1.0f};

  static void Describe(TypeBuilder<TapToTime>& type);

  Ref<Transform> _arrow;
  float _minAngel = 0.0f;
  float _maxAnge = 0.0f;
  Ref<Text> _damage;
  Ref<GameObject> _tapCue;  // optional: pulses while the needle swings, hidden with the damage
  Ref<Text> _rating;        // optional: a word for the tap's strength step, shown with the damage

  // The word for a strength step ("PERFECT!" for 1.0 down to "WEAK" for 0.2).
  [[nodiscard]] static const char* RatingWord(float strength);
};

}  // namespace dt
