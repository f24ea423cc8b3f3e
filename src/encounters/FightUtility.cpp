#include "encounters/FightUtility.h"

#include "board/CameraMain.h"
#include "board/Character.h"
#include "encounters/TapToTime.h"

namespace dt {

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

}  // namespace dt
