#pragma once
// The one-tap fight that the enemy tiles share, and the turn that keeps their health labels
// readable from the camera.

#include <optional>
#include <string>
#include <string_view>

#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/Task.h"
#include "platform/Text.h"
#include "platform/Transform.h"

namespace dt {

class CameraMain;
class Character;
class Landing;
class TapToTime;
struct TileTuning;

struct FightOutcome {
  float strength = 0.0f;
  float damage = 0.0f;
  bool won = false;
};

class FightUtility {
 public:
  // A meter's half-swing time, in seconds, that a player (and the bot, frame by frame) can
  // follow, and that ends.
  static constexpr float kMinSwingSeconds = 0.1f;
  static constexpr float kMaxSwingSeconds = 60.0f;
  // Empty when moveTime is a swing time a fight can use; otherwise the problem with the field
  // (named as "Type._field").
  [[nodiscard]] static std::string CheckSwingTime(std::string_view field, float moveTime);
  // Near camera, one tap on the meter, the damage shown for 1 s, far camera. The fight is won
  // when strength x total power reaches the health; equality wins. While the damage shows, the
  // enemy's health label (optional) counts down by it, to no less than 0.
  [[nodiscard]] static Task<FightOutcome> Fight(TapToTime& meter, float moveTime, int health,
                                                Character& character, CameraMain& cameraMain,
                                                Ref<Text> healthText = nullptr);
  // What a fight does, for the tools (Tile::Model of the fight tiles): each strength step of
  // the meter reaches the health or not; a fight not won is paid off with the penalty when
  // there is one and the player has the money, and otherwise loses the level.
  static void ModelFight(Landing& landing, float moveTime, int health, std::optional<int> penalty);
  // An enemy's health in a generated level: a share of the power a player has here, a larger
  // one when harder, and never more than a player can have.
  [[nodiscard]] static int TunedHealth(const TileTuning& tuning);
  // Points the label's forward axis at the camera, then turns it half round about its own up,
  // so its readable side faces the camera.
  static void FaceCamera(GameObject& label, const Transform& camera);
  // The health label shown at load. A missing label is a warning, not a fault: a scene load
  // must not fail over it, and the fight still works.
  static void ShowHealth(const Component& tile, const Ref<Text>& label, int health);
  // The per-frame turn of the label, skipped while the label or the camera is missing.
  static void FaceCameraIfBound(const Ref<GameObject>& label, const Ref<Transform>& camera);
};

}  // namespace dt
