#include "dice/DieLookMotion.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

#include "dice/DiceCube.h"
#include "platform/Input.h"
#include "platform/MeshRenderer.h"
#include "platform/Motion.h"
#include "platform/Scene.h"
#include "platform/Screen.h"
#include "platform/Sound.h"
#include "platform/Time.h"

namespace dt {
namespace {

const glm::vec3 kUp{0, 1, 0};
// The throw-in, in the tray's units: the die leaves the player's hand just below the bottom of
// the window (at least this far in front of the tray), outside its own half, and flies over the
// near rim on an arc this high.
constexpr float kThrowFromBelow = 7.5f;
constexpr float kThrowFromBelowMost = 16.0f;
constexpr float kThrowFromSide = 4.5f;
constexpr float kThrowArcHeight = 3.0f;
// The choice: how far the die rises above where it lies, how much bigger it is drawn there, and
// how far it keeps from the divider and the rim.
constexpr float kLift = 1.8f;
constexpr float kPresentScale = 1.3f;
constexpr float kFromDivider = 2.0f, kFromSideRim = 6.0f, kFromFarRim = 2.4f;
// How much of the way from straight up to the camera the top face turns.
constexpr float kFaceTurn = 0.9f;
constexpr glm::vec4 kDimmed{0.6f, 0.6f, 0.66f, 1};
constexpr glm::vec4 kRing{1.0f, 0.78f, 0.18f, 1};
constexpr glm::vec4 kRingLit{1.0f, 0.95f, 0.6f, 1};
constexpr float kRingScale = 3.4f;

// The shortest turn that takes direction from onto direction to (both of unit length).
glm::quat Turn(glm::vec3 from, glm::vec3 to) {
  const float d = glm::dot(from, to);
  if (d > 0.99999f) return {1, 0, 0, 0};
  if (d < -0.99999f) {
    glm::vec3 axis = glm::cross(glm::vec3(1, 0, 0), from);
    if (glm::dot(axis, axis) < 1e-6f) axis = glm::cross(glm::vec3(0, 0, 1), from);
    return glm::angleAxis(glm::pi<float>(), glm::normalize(axis));
  }
  const glm::vec3 c = glm::cross(from, to);
  return glm::normalize(glm::quat(1 + d, c.x, c.y, c.z));
}

// Rises quickly, overshoots a little and settles: a pop, not a glide.
float EaseOutBack(float t) {
  constexpr float kOvershoot = 1.6f;
  const float u = t - 1;
  return 1 + u * u * ((kOvershoot + 1) * u + kOvershoot);
}

}  // namespace

void DieLookMotion::Setup(Transform& look, float side) {
  look_ = Ref<Transform>(&look);
  lookPosition_ = look.LocalPosition();
  lookRotation_ = look.LocalRotation();
  lookScale_ = look.LocalScale();
  side_ = side < 0 ? -1.0f : 1.0f;
}

void DieLookMotion::BeginThrowIn(const Camera* camera) {
  Rest();
  if (!look_ || Motion::Reduced()) return;
  ++throws_;
  phase_ = Phase::ThrowIn;
  throwStart_ = Time::GameTime();
  const Transform* tray = transform().Parent();
  const glm::quat trayRotation = tray ? tray->Rotation() : glm::quat(1, 0, 0, 0);
  const glm::vec3 launch = transform().Position() + transform().Rotation() * lookPosition_;
  float below = kThrowFromBelow;
  throwOffset_ = trayRotation * glm::vec3(side_ * kThrowFromSide, -0.5f, -below);
  // A tall window shows more below the tray: start further off, out of its sight too.
  const float bottom = Screen::Bounds().y - 150;
  while (camera && below < kThrowFromBelowMost &&
         camera->ViewportWorldToScreenPoint(launch + throwOffset_).y > bottom) {
    below += 0.5f;
    throwOffset_ = trayRotation * glm::vec3(side_ * kThrowFromSide, -0.5f, -below);
  }
  // Each throw rolls a little differently, and the two dice never alike: forward, leaning
  // outward, turning more or less.
  const float variety = static_cast<float>(throws_ % 3) - 1;
  spinAxis_ = glm::normalize(trayRotation * glm::vec3(1, 0.3f * variety, 0.35f * side_));
  spinTurns_ = 2.0f + 0.3f * static_cast<float>(throws_ % 3) + (side_ > 0 ? 0.35f : 0);
  LateUpdate();
}

void DieLookMotion::Present(const DiceCube& die, int number, bool pickable, Camera& camera,
                            Button& button, GameObject* mark) {
  if (!look_) return;
  FollowBody();
  phase_ = Phase::Presenting;
  presentStart_ = Time::UnscaledTime();
  pickable_ = pickable;
  camera_ = Ref<Camera>(&camera);
  button_ = Ref<Button>(&button);
  mark_ = Ref<GameObject>(mark);
  emphasis_ = 1;
  fromPosition_ = look_->Position();
  fromRotation_ = look_->Rotation();

  // Where it waits: above where it lies, on its own half and clear of the rim.
  const Transform* tray = transform().Parent();
  const glm::vec3 trayCentre = tray ? tray->Position() : glm::vec3(0);
  const glm::quat trayRotation = tray ? tray->Rotation() : glm::quat(1, 0, 0, 0);
  glm::vec3 local = glm::inverse(trayRotation) * (transform().Position() - trayCentre);
  local.x = side_ < 0 ? std::clamp(local.x, -kFromSideRim, -kFromDivider)
                      : std::clamp(local.x, kFromDivider, kFromSideRim);
  local.z = std::clamp(local.z, -kFromFarRim, kFromFarRim);
  local.y += kLift;
  presentedPosition_ = pickable ? trayCentre + trayRotation * local : fromPosition_;

  // How it waits: the face that was read squarely up, edges along the tray, then the face
  // turned toward the camera so its pips read.
  const glm::quat body = transform().Rotation();
  glm::quat upright = body;
  const std::size_t index = static_cast<std::size_t>(number - 1);
  if (number >= 1 && index < die._sides.size() && die._sides[index].Get()) {
    const glm::vec3 face = die._sides[index]->LocalPosition();
    if (glm::dot(face, face) > 1e-8f) {
      const glm::vec3 a = glm::normalize(face);
      upright = Turn(glm::normalize(body * a), kUp) * body;
      const glm::vec3 edge = std::abs(a.z) < 0.9f ? glm::vec3(0, 0, 1) : glm::vec3(1, 0, 0);
      const glm::vec3 along = upright * edge;
      const float angle = std::atan2(along.x, along.z);
      const float quarter = glm::half_pi<float>();
      upright = glm::angleAxis(std::round(angle / quarter) * quarter - angle, kUp) * upright;
    }
  }
  const glm::vec3 toCamera = glm::normalize(camera.transform().Position() - presentedPosition_);
  const glm::quat faceCamera = Turn(kUp, glm::normalize(glm::mix(kUp, toCamera, kFaceTurn)));
  presentedRotation_ = pickable ? faceCamera * upright * lookRotation_ : fromRotation_;

  if (MeshRenderer* drawn = look_->gameObject().GetComponent<MeshRenderer>())
    drawn->_color = pickable ? glm::vec4(1) : kDimmed;

  if (pickable) {
    if (!ring_) {
      GameObject& ring = scene().CreateObject("PickRing", transform().Parent());
      MeshRenderer& drawn = ring.AddComponent<MeshRenderer>();
      drawn._mesh = "torus";
      drawn._color = kRing;
      ring_ = Ref<GameObject>(&ring);
    }
    GameObject& ring = *ring_;
    // A ring on the felt, around where the die waits.
    glm::vec3 floor = local;
    floor.y = -0.45f;
    ring.transform().SetPosition(trayCentre + trayRotation * floor);
    ring.transform().SetRotation(trayRotation);
    ring.transform().SetLocalScale({kRingScale, 0.5f, kRingScale});
    ring.SetActive(true);
  }
  PlaceButton();
  LateUpdate();
}

void DieLookMotion::Rest() {
  if (ring_) ring_->SetActive(false);
  if (GameObject* mark = mark_.Get()) mark->transform().SetLocalScale(glm::vec3(1));
  if (look_) {
    if (MeshRenderer* drawn = look_->gameObject().GetComponent<MeshRenderer>())
      drawn->_color = glm::vec4(1);
  }
  mark_ = Ref<GameObject>();
  button_ = Ref<Button>();
  camera_ = Ref<Camera>();
  phase_ = Phase::Following;
  emphasis_ = 1;
  FollowBody();
}

float DieLookMotion::PresentedHalfWidth() const {
  return 0.5f * lookScale_.x * (pickable_ ? kPresentScale : 1.0f);
}

void DieLookMotion::FollowBody() {
  if (!look_) return;
  look_->SetLocalPosition(lookPosition_);
  look_->SetLocalRotation(lookRotation_);
  look_->SetLocalScale(lookScale_);
}

void DieLookMotion::LateUpdate() {
  if (!look_) return;
  if (phase_ == Phase::ThrowIn) {
    const float u = (Time::GameTime() - throwStart_) / kThrowInSeconds;
    if (u >= 1) {
      // It lands: the knock is heard now, when it is seen.
      phase_ = Phase::Following;
      FollowBody();
      Sound::Play("dice_hit");
      return;
    }
    // A ballistic flight onto the body: straight on in plan at an even speed, up and down on an
    // arc, spinning at an even rate; it lands on the body as the body bounces and tumbles on.
    const float t = std::max(u, 0.0f);
    const glm::vec3 offset = throwOffset_ * (1 - t) + kUp * (kThrowArcHeight * 4 * t * (1 - t));
    const float spin = -glm::two_pi<float>() * spinTurns_ * (1 - t);
    look_->SetPosition(transform().Position() + transform().Rotation() * lookPosition_ + offset);
    look_->SetRotation(glm::angleAxis(spin, spinAxis_) * transform().Rotation() * lookRotation_);
    look_->SetLocalScale(lookScale_);
    return;
  }
  if (phase_ != Phase::Presenting) return;

  const float rise = std::clamp((Time::UnscaledTime() - presentStart_) / kRiseSeconds, 0.0f, 1.0f);
  const float e = Motion::Reduced() ? 1 : EaseOutBack(rise);
  UpdateHighlight(Time::UnscaledDeltaTime());
  glm::vec3 position = glm::mix(fromPosition_, presentedPosition_, e);
  if (pickable_ && rise >= 1 && !Motion::Reduced()) {
    // A slow bob says "pick me"; the two dice bob out of step.
    const float phase = Time::UnscaledTime() * 2.6f + (side_ > 0 ? 1.7f : 0);
    position.y += 0.1f * std::sin(phase);
  }
  look_->SetPosition(position);
  look_->SetRotation(glm::slerp(fromRotation_, presentedRotation_, std::clamp(e, 0.0f, 1.0f)));
  const float grow = pickable_ ? glm::mix(1.0f, kPresentScale, e) : 1.0f;
  look_->SetLocalScale(lookScale_ * grow * emphasis_);
  PlaceButton();
}

void DieLookMotion::UpdateHighlight(float dt) {
  Button* button = button_.Get();
  const bool live = pickable_ && button && button->Interactable();
  const bool over = live && button->ContainsScreenPoint(Input::PointerPosition());
  const bool pressed = over && Input::GetPointer();
  const float target = pressed ? 0.9f : over ? 1.1f : 1.0f;
  const float k = std::min(1.0f, dt * 18);
  emphasis_ += (target - emphasis_) * k;
  if (GameObject* mark = mark_.Get()) {
    // The tile this die leads to swells with it.
    const float swell = over ? 1.18f : 1.0f;
    const float now = mark->transform().LocalScale().x;
    mark->transform().SetLocalScale(glm::vec3(now + (swell - now) * k));
  }
  if (GameObject* ring = ring_.Get()) {
    // The ring breathes while the die waits and lights up under the pointer.
    const float pulse = Motion::Reduced() ? 0 : 0.06f * std::sin(Time::UnscaledTime() * 5);
    const float size = kRingScale * (1 + pulse + (over ? 0.08f : 0));
    ring->transform().SetLocalScale({size, 0.5f, size});
    if (MeshRenderer* drawn = ring->GetComponent<MeshRenderer>())
      drawn->_color = over ? kRingLit : kRing;
  }
}

void DieLookMotion::PlaceButton() {
  Button* button = button_.Get();
  const Camera* camera = camera_.Get();
  if (!button || !camera) return;
  // The die's button is the die as seen on screen, a little wider than it is drawn so a thumb
  // finds it, and never reaching over the divider into the other die's half.
  const glm::vec3 centre = camera->ViewportWorldToScreenPoint(presentedPosition_);
  const glm::vec3 edge = camera->ViewportWorldToScreenPoint(
      presentedPosition_ + camera->transform().Right() * PresentedHalfWidth());
  if (centre.z <= 0 || edge.z <= 0) return;
  const float half = std::clamp(std::abs(edge.x - centre.x) * 1.6f, 55.0f, 100.0f);
  float low = centre.x - half, high = centre.x + half;
  if (const Transform* tray = transform().Parent()) {
    glm::vec3 middle = presentedPosition_;
    middle.x = tray->Position().x;
    const float divider = camera->ViewportWorldToScreenPoint(middle).x;
    if (side_ < 0) high = std::min(high, divider - 3);
    if (side_ > 0) low = std::max(low, divider + 3);
  }
  if (high - low < 20) return;
  const glm::vec3 at = button->transform().Position();
  button->transform().SetPosition({(low + high) * 0.5f, centre.y, at.z});
  const glm::vec3 scale = button->transform().LossyScale();
  button->_size = {(high - low) / std::max(scale.x, 1e-3f), 2 * half / std::max(scale.y, 1e-3f)};
}

}  // namespace dt
