#include "encounters/FightUtility.h"

#include "board/CameraMain.h"
#include "board/Character.h"
#include "encounters/TapToTime.h"
#include "platform/Log.h"

namespace dt {

std::string FightUtility::CheckSwingTime(std::string_view field, float moveTime) {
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
                                       Character& character, CameraMain& cameraMain) {
  cameraMain.SetPosition(character.CameraPosition());
  const float raw = co_await meter.StartMovingAsync(moveTime);
  FightOutcome outcome;
  outcome.strength = TapToTime::CalculateDiscretValue(raw);
  outcome.damage = outcome.strength * static_cast<float>(character.TotalPower());
  co_await meter.ShowDamage(outcome.damage);
  cameraMain.SetPosition(character.FarCameraPosition());
  outcome.won = outcome.damage >= static_cast<float>(health);
  co_return outcome;
}

void FightUtility::FaceCamera(GameObject& label, const Transform& camera) {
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
