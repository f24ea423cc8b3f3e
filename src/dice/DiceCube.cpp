/*
 * Runs a throw as a coroutine: both ThrowDice forms launch the die through SetupDice, wait in
 * WaitForDiceStop and read the markers through _result. _targetSide links a throw to the frame
 * loop: while it holds a number, Update turns the die through SteerTowardTarget. Awake has to run
 * before the first throw, since launch and steering both measure from the rest position it stores.
 */
#include "dice/DiceCube.h"

#include <cassert>
#include <climits>
#include <limits>

#include "dice/DieLookMotion.h"
#include "platform/GameObject.h"
#include "platform/Haptics.h"
#include "platform/Log.h"
#include "platform/MathUtil.h"
#include "platform/Random.h"
#include "platform/Sound.h"
#include "platform/Time.h"
#include "platform/TypeRegistry.h"

namespace dt {

void DiceCube::Describe(TypeBuilder<DiceCube>& type) {
  type.Field("_rb", &DiceCube::_rb)
      .Field("_sides", &DiceCube::_sides)
      .Field("_rotations", &DiceCube::_rotations)
      .Field("_smoothTimeRotationMax", &DiceCube::_smoothTimeRotationMax);
}

void DiceCube::Awake() {
  _initialLocalPose = transform().LocalPosition();
}

void DiceCube::Update() {
  if (_targetSide) SteerTowardTarget();
}

void DiceCube::OnCollisionEnter(const Collision&) {
  Haptics::Play(HapticPattern::Light);
  // While the drawn die is still flying in, its knock waits for its landing.
  const DieLookMotion* look = gameObject().GetComponent<DieLookMotion>();
  if (!look || !look->FlyingIn()) Sound::Play("dice_hit");
}

Task<int> DiceCube::ThrowDice() {
  // Clears a target that an unfinished forced throw may have left, or Update would steer this free
  // throw too.
  _targetSide.reset();
  SetupDice();
  co_await RunRoutine(WaitForDiceStop());
  co_return _result();
}

Task<int> DiceCube::ThrowDice(int number) {
  const int faces = static_cast<int>(_rotations.size());
  if (number < 1 || number > faces) {
    // The steering would read a rotation that does not exist; a fair throw is the sound answer.
    Log::Warning(
        Format("DiceCube '{0}' cannot be forced to {1}: it has {2} rotations; thrown freely",
               gameObject().Name(), number, faces));
    int landed = co_await ThrowDice();
    co_return landed;
  }
  SetupDice();
  _targetSide = number;
  co_await RunRoutine(WaitForDiceStop());
  // Steering ends before the read, and the caller gets what the markers show, not the requested
  // number.
  _targetSide.reset();
  co_return _result();
}

Routine<> DiceCube::WaitForDiceStop() {
  // One physics step has to pass first: a die that lay still could report zero velocity before the
  // launch force has acted, and the wait would end at once.
  co_await NextFixedStep();
  const double start = Time::UnscaledTimeExact();
  while (true) {
    const glm::vec3 velocity = _rb->Velocity();
    if (velocity.x == 0.f && velocity.y == 0.f && velocity.z == 0.f) co_return;
    if (Time::UnscaledTimeExact() - start > kStopTimeLimit) co_return;
    co_await NextFixedStep();
  }
}

void DiceCube::SetupDice() {
  // Three separate statements: the draws must happen in this order.
  const int a = Random::Range(INT_MIN, INT_MAX);
  const int b = Random::Range(INT_MIN, INT_MAX);
  const int c = Random::Range(INT_MIN, INT_MAX);
  // Starts from the stored rest position, not the current one, so lifts do not add up over several
  // throws.
  transform().SetLocalPosition(_initialLocalPose + glm::vec3(0.f, 2.f, 0.f));
  transform().SetRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
  // Up() is read after the rotation was reset, so the push does not depend on how the die lay
  // before.
  _rb->AddForce(transform().Up() * 500.f, ForceMode::Force);
  _rb->AddTorque(glm::vec3(static_cast<float>(a), static_cast<float>(b), static_cast<float>(c)),
                 ForceMode::Force);
}

int DiceCube::_result() {
  float bestHeight = std::numeric_limits<float>::lowest();
  int bestIndex = 0;
  for (std::size_t i = 0; i < _sides.size(); ++i) {
    const float height = _sides[i]->Position().y;
    // The >= lets a later marker win a tie: heights 0.2, 0.9, 0.9 pick index 2, so the result is
    // 3.
    if (height >= bestHeight) {
      bestHeight = height;
      bestIndex = static_cast<int>(i);
    }
  }
  gameObject().SetActive(true);
  return bestIndex + 1;
}

void DiceCube::SteerTowardTarget() {
  const float restHeight = _initialLocalPose.y;
  // Height above the rest point as a share of six units; unclamped, as it is logged.
  const float ratio =
      (transform().LocalPosition().y - restHeight) / ((restHeight + 6.f) - restHeight);
  // Two units up, as at launch, the ratio is 2 / 6, so with a maximum of 0.3 the smoothing time is
  // 0.1; at or below the rest height it is 0.
  const float smoothTime = math::Lerp(0.f, _smoothTimeRotationMax, math::Clamp01(ratio));
  Log::Info("{0}", ratio);
  const auto index = static_cast<std::size_t>(*_targetSide - 1);
  assert(index < _rotations.size() && "ThrowDice(number) admits face numbers only");
  const glm::quat target = math::Euler(_rotations[index]);
  transform().SetRotation(math::SmoothDampRotation(transform().Rotation(), target, _deriv,
                                                   smoothTime, Time::DeltaTime()));
}

std::string DiceCube::Validate(const DiceCube& die) {
  constexpr std::size_t kFaces = 6;
  if (die._sides.size() < kFaces) {
    return Format(
        "field 'DiceCube._sides': a die needs a marker for each of its 6 faces; the list has {0}",
        die._sides.size());
  }
  // Looks past the sixth entry too, because _result dereferences every marker in the list.
  for (std::size_t i = 0; i < die._sides.size(); ++i) {
    if (!die._sides[i].Get())
      return Format("field 'DiceCube._sides': entry {0} is empty; every face needs its marker", i);
  }
  if (die._rotations.size() < kFaces) {
    return Format(
        "field 'DiceCube._rotations': a die needs a rotation for each of its 6 numbers; the list "
        "has {0}",
        die._rotations.size());
  }
  return "";
}

}  // namespace dt
