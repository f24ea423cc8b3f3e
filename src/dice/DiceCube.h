#pragma once
// One physical six-sided die: a throw lifts it above its rest point, pushes it up with a random
// spin and lets the physics run until it lies still, then reads the number on the face that
// points up. A forced throw flies the same way, but every frame its orientation is smoothed
// toward the one that shows the wanted number, loosely while high and firmly near the ground.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/Collision.h"
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/RigidBody.h"
#include "platform/Routine.h"
#include "platform/Task.h"
#include "platform/Transform.h"

namespace dt {

class DiceCube : public Component {
 public:
  // Seconds of real time after which a throw is read however the die lies.
  static constexpr float kStopTimeLimit = 4.f;

  void Awake() override;
  void Update() override;
  void OnCollisionEnter(const Collision& collision) override;

  // A free throw; yields the number that lands on top.
  [[nodiscard]] Task<int> ThrowDice();
  // A throw steered toward number (1 to the number of rotations); yields the number read from
  // the landed die. Any other number is refused with a warning and thrown freely.
  [[nodiscard]] Task<int> ThrowDice(int number);
  // Resumed once per physics step; ends when the die has stopped or the time limit has passed.
  [[nodiscard]] Routine<> WaitForDiceStop();
  // Puts the die two units above its rest point, upright, and adds the launch force and spin.
  void SetupDice();

  // The number of the face whose marker is highest now (ties go to the higher number; 1 without
  // markers). Reading it also makes the die's object active.
  [[nodiscard]] int _result();

  // Six face markers, none empty, and a rotation for each of the six numbers.
  [[nodiscard]] static std::string Validate(const DiceCube& die);

  static void Describe(TypeBuilder<DiceCube>& type);

  Ref<RigidBody> _rb;
  std::vector<Ref<Transform>> _sides;  // marker i sits on the face showing i + 1
  std::vector<glm::vec3> _rotations;   // Euler degrees; entry i brings marker i to the top
  float _smoothTimeRotationMax = 0.3f;
  // Run-time state, not level data.
  std::optional<int> _targetSide;
  glm::quat _deriv{1.f, 0.f, 0.f, 0.f};  // the steering's rate; carries over between throws
  glm::vec3 _initialLocalPose{0.f};

 private:
  void SteerTowardTarget();
};

}  // namespace dt
