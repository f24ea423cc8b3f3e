#pragma once
// How one die looks while it is thrown and picked; the physics body is never touched. The drawn
// die (the look, a child of the body) flies in from below the tray on a tumbling arc and meets
// the body as it bounces, then follows it. When the choice opens it rises out of the tray, turns
// its top face to the camera and waits there as the tap target of its choice button, which it
// keeps over itself; a ring on the felt marks it, and hovering or pressing it swells or squeezes
// it and its destination mark on the board.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/Button.h"
#include "platform/Camera.h"
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/Transform.h"

namespace dt {

class DiceCube;

class DieLookMotion : public Component {
 public:
  // Seconds of game time the drawn die takes to fly into the tray after a throw starts.
  static constexpr float kThrowInSeconds = 0.5f;
  // Seconds of real time the die takes to rise to where it is picked.
  static constexpr float kRiseSeconds = 0.3f;

  void LateUpdate() override;

  // look: the drawn die under the body. side: -1 for the left die, 1 for the right one (they
  // come in from their own side and keep to their own half of the tray).
  void Setup(Transform& look, float side);
  // Call right after the throw has put the body at its launch point; camera (if any) is the one
  // the tray is seen through, out of whose picture the throw starts.
  void BeginThrowIn(const Camera* camera);
  // The choice is open: the die rises (when pickable) or dims (when not), and its button is
  // placed over it as seen through camera. mark: the board's light for this die's destination.
  void Present(const DiceCube& die, int number, bool pickable, Camera& camera, Button& button,
               GameObject* mark);
  // Back to following the body, as between turns.
  void Rest();

  // Where the die waits to be picked (world), and half the width it is drawn at there.
  [[nodiscard]] glm::vec3 PresentedCentre() const { return presentedPosition_; }
  [[nodiscard]] float PresentedHalfWidth() const;
  [[nodiscard]] bool Presenting() const { return phase_ == Phase::Presenting; }
  [[nodiscard]] bool Highlighted() const { return emphasis_ > 1.01f; }
  // The drawn die is still on its way in: what the body hits now is not seen hitting anything.
  [[nodiscard]] bool FlyingIn() const { return phase_ == Phase::ThrowIn; }

 private:
  enum class Phase { Following, ThrowIn, Presenting };

  void FollowBody();
  void PlaceButton();
  void UpdateHighlight(float dt);

  Ref<Transform> look_;
  glm::vec3 lookPosition_{0};
  glm::quat lookRotation_{1, 0, 0, 0};
  glm::vec3 lookScale_{1};
  float side_ = -1;
  Phase phase_ = Phase::Following;
  int throws_ = 0;

  // The throw-in: where the look starts, relative to the body's launch point.
  float throwStart_ = 0;
  glm::vec3 throwOffset_{0};
  glm::vec3 spinAxis_{1, 0, 0};
  float spinTurns_ = 0;

  // The choice.
  float presentStart_ = 0;
  bool pickable_ = false;
  glm::vec3 fromPosition_{0};
  glm::quat fromRotation_{1, 0, 0, 0};
  glm::vec3 presentedPosition_{0};
  glm::quat presentedRotation_{1, 0, 0, 0};
  float emphasis_ = 1;  // 1 at rest, more while hovered, less while pressed
  Ref<Camera> camera_;
  Ref<Button> button_;
  Ref<GameObject> mark_;
  Ref<GameObject> ring_;
};

}  // namespace dt
