/*
 * Settles a fight from one meter tap and gives the tools a matching forecast. Fight turns the tap
 * into a strength step, multiplies it by the character's power and compares the product with the
 * health; ModelFight repeats that arithmetic for each step with its chance. The two must change
 * together, or generated levels are judged by other odds than players meet.
 */
#include "encounters/FightUtility.h"

#include <algorithm>
#include <cmath>

#include "board/CameraMain.h"
#include "board/Character.h"
#include "board/Landing.h"
#include "board/TileTuning.h"
#include "common/RoutineUtility.h"
#include "encounters/TapToTime.h"
#include "platform/Log.h"

namespace dt {

namespace {
// Must stay shorter than the 1 s that ShowDamage lasts, or a late step would overwrite the health
// Fight puts back on the label.
constexpr float kCountDownSeconds = 0.5f;

// The health label runs down from the enemy's health to what the blow leaves of it.
Routine<> CountDown(Ref<Text> label, int health, float damage) {
  const float left = std::max(0.0f, static_cast<float>(health) - damage);
  return RoutineUtility::LerpRoutine(
      [label, health, left](float t) {
        if (Text* text = label.Get()) {
          // Rounded up, so remaining health never reads as 0: health 5 and damage 3.5 leave 1.5,
          // shown as 2. The wide cast matters because the largest int rounds up beyond int range
          // as a float.
          const float shown = static_cast<float>(health) + (left - static_cast<float>(health)) * t;
          text->SetText(Format("{0}", static_cast<long long>(std::ceil(shown))));
        }
      },
      kCountDownSeconds);
}
}  // namespace

std::string FightUtility::CheckSwingTime(std::string_view field, float moveTime) {
  // Written as a negation so that NaN is rejected too; infinity falls to the range check below.
  if (!(moveTime > 0.f)) {
    return Format("field '{0}': the meter's swing time must be more than 0 seconds (it is {1})",
                  field, moveTime);
  }
  if (moveTime < kMinSwingSeconds || moveTime > kMaxSwingSeconds) {
    return Format("field '{0}': the meter's swing time must be from {1} to {2} seconds (it is {3})",
                  field, kMinSwingSeconds, kMaxSwingSeconds, moveTime);
  }
  return "";
}

Task<FightOutcome> FightUtility::Fight(TapToTime& meter, float moveTime, int health,
                                       Character& character, CameraMain& cameraMain,
                                       Ref<Text> healthText) {
  cameraMain.SetPosition(character.CameraPosition());
  const float raw = co_await meter.StartMovingAsync(moveTime);
  FightOutcome outcome;
  outcome.strength = TapToTime::CalculateDiscretValue(raw);
  outcome.damage = outcome.strength * static_cast<float>(character.TotalPower());
  // Started without being awaited, so the count runs while the damage is on show.
  if (healthText) meter.StartRoutine(CountDown(healthText, health, outcome.damage));
  co_await meter.ShowDamage(outcome.damage);
  // The fight hides the label now; it keeps saying the enemy's health, as it did before.
  if (Text* text = healthText.Get()) text->SetText(Format("{0}", health));
  cameraMain.SetPosition(character.FarCameraPosition());
  outcome.won = outcome.damage >= static_cast<float>(health);
  co_return outcome;
}

void FightUtility::ModelFight(Landing& landing, float moveTime, int health,
                              std::optional<int> penalty) {
  landing.Takes(2.5);  // the swing until the tap, the damage shown 1 s, the outcome 1 s
  const StrengthSteps& chances = landing.Meter(moveTime);
  const int power = landing.Power(), money = landing.Money();
  for (std::size_t s = 0; s < chances.size(); ++s) {
    // The same single-precision product and comparison as the fight's.
    const float damage = TapToTime::kStrengthSteps[s] * static_cast<float>(power);
    // Equality wins, as in Fight. Otherwise a penalty equal to the money still pays: 10 of 10
    // continues with 0.
    if (damage >= static_cast<float>(health))
      landing.Stay(chances[s]);
    else if (penalty && money >= *penalty)
      landing.Continue(chances[s], power, money - *penalty);
    else
      landing.Lose(chances[s]);
  }
}

int FightUtility::TunedHealth(const TileTuning& tuning) {
  // With power 20 and hardness 1 the share is 22, cut to 18 if mostPower is 18. The outer max
  // comes last, so even zero power gives a health of 1.
  const long long share = std::lround(tuning.power * (0.15 + 0.95 * tuning.hardness));
  return static_cast<int>(std::max<long long>(1, std::min(tuning.mostPower, share)));
}

void FightUtility::FaceCamera(GameObject& label, const Transform& camera) {
  // Aiming afresh on each call keeps the half turns from adding up over frames.
  label.transform().LookAt(camera.Position());
  label.transform().Rotate(glm::vec3(0.0f, 1.0f, 0.0f), 180.0f, Space::Self);
}

void FightUtility::ShowHealth(const Component& tile, const Ref<Text>& label, int health) {
  if (Text* text = label.Get()) {
    text->SetText(Format("{0}", health));
  } else {
    Log::Warning(Format("{0} on '{1}' has no _healthText to show its health", tile.TypeName(),
                        tile.gameObject().Name()));
  }
}

void FightUtility::FaceCameraIfBound(const Ref<GameObject>& label, const Ref<Transform>& camera) {
  GameObject* canvas = label.Get();
  Transform* cameraTransform = camera.Get();
  if (canvas && cameraTransform) FaceCamera(*canvas, *cameraTransform);
}

}  // namespace dt
