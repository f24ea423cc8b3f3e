#include "dice/InGameView.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "board/Character.h"
#include "common/ButtonUtility.h"
#include "common/RoutineUtility.h"
#include "dice/DicePicker.h"
#include "platform/Camera.h"
#include "platform/DeveloperMode.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/Input.h"
#include "platform/MathUtil.h"
#include "platform/Scene.h"
#include "platform/TypeRegistry.h"

namespace dt {
namespace {

constexpr float kFlightSeconds = 0.7f;
// How far in front of the camera a scene object ends its flight to a counter.
constexpr float kFlightDepth = 5.f;
// A payment's coins: how far apart they set off, and how high (in reference pixels) each one's
// arc rises over the straight line to the payee.
constexpr float kCoinSpacingSeconds = 0.1f;
constexpr float kCoinArc = 70.f;

}  // namespace

void InGameView::Update() {
  // Developer key: a power icon flies, no number changes.
  if (Input::GetKeyDown(Key::V) && DeveloperMode::Enabled()) StartRoutine(FlyAtPower());
}

void InGameView::OnDestroy() {
  Unbind();
}

void InGameView::Unbind() {
  // Never bound (or the character is already gone): nothing to unsubscribe.
  if (Character* character = _character.Get()) {
    character->MoneyChanged.Unsubscribe(this, &InGameView::OnMoneyChanged);
    character->TotalPowerChanged.Unsubscribe(this, &InGameView::OnPowerChanged);
  }
}

void InGameView::Initalize(Character& character) {
  // Binding again moves the counters over to the new character instead of following both.
  Unbind();
  _character = &character;
  _powerText->SetText(std::to_string(character.TotalPower()));
  _moneyText->SetText(std::to_string(character.Money()));
  shownPower_ = character.TotalPower();
  shownMoney_ = character.Money();
  moneyGained_ = powerGained_ = 0;
  character.MoneyChanged.Subscribe(this, &InGameView::OnMoneyChanged);
  character.TotalPowerChanged.Subscribe(this, &InGameView::OnPowerChanged);
}

void InGameView::OnMoneyChanged(int money) {
  _moneyText->SetText(std::to_string(money));
  if (money > shownMoney_) moneyGained_ += static_cast<long long>(money) - shownMoney_;
  shownMoney_ = money;
}

void InGameView::OnPowerChanged(int power) {
  _powerText->SetText(std::to_string(power));
  if (power > shownPower_) powerGained_ += static_cast<long long>(power) - shownPower_;
  shownPower_ = power;
}

void InGameView::ForgetGains() {
  // Values set before a turn (the saved progress at the start) are no gain to show.
  moneyGained_ = powerGained_ = 0;
}

void InGameView::Landed(const Text& counter) {
  const bool money = &counter == _moneyText.Get();
  long long& gained = money ? moneyGained_ : powerGained_;
  Ref<Text> gain = money ? _moneyGain : _powerGain;
  if (Text* label = gain.Get()) {
    label->SetText("+" + std::to_string(gained));
    // A flight that brought nothing (the developer key) only punches.
    label->gameObject().SetActive(gained > 0);
  }
  gained = 0;
  StartRoutine(PunchRoutine(money ? _moneyText : _powerText, gain));
}

const Transform* InGameView::PillIcon(const Text& counter) {
  const Transform* pill = counter.transform().Parent();
  if (!pill || !pill->gameObject().GetComponent<Image>()) return nullptr;
  for (const Transform* part : pill->Children()) {
    const GameObject& object = part->gameObject();
    if (object.GetComponent<Image>() && !object.GetComponent<Button>() &&
        !object.GetComponent<Text>())
      return part;
  }
  return nullptr;
}

void InGameView::ScalePillIcons(const Text& counter, float scale) {
  // The pictures in the counter's own pill (a panel image holding it), not its texts or buttons.
  Transform* pill = counter.transform().Parent();
  if (!pill || !pill->gameObject().GetComponent<Image>()) return;
  for (Transform* part : pill->Children()) {
    const GameObject& object = part->gameObject();
    if (object.GetComponent<Image>() && !object.GetComponent<Button>() &&
        !object.GetComponent<Text>())
      part->SetLocalScale(glm::vec3(scale));
  }
}

Routine<> InGameView::PunchRoutine(Ref<Text> counter, Ref<Text> gain) {
  constexpr float kPunchSeconds = 0.8f;
  const glm::vec3 gainStart = gain ? gain->transform().LocalPosition() : glm::vec3(0);
  Routine<> punch = RoutineUtility::LerpRoutine(
      [counter, gain, gainStart](float t) {
        // The counter swells and settles in the first 0.3 s; the gain rises and fades.
        const float k = std::min(t * kPunchSeconds / 0.3f, 1.0f);
        if (Text* text = counter.Get()) {
          text->transform().SetLocalScale(glm::vec3(1 + 0.35f * std::sin(k * 3.14159265f)));
          // The icon beside it in the pill beats with it, so the whole pill reads as hit.
          ScalePillIcons(*text, 1 + 0.25f * std::sin(k * 3.14159265f));
        }
        if (Text* label = gain.Get()) {
          // It rises toward the counter but stops short of the pill's edge.
          label->transform().SetLocalPosition(gainStart + glm::vec3(0, 24 * t, 0));
          // It stays solid while it is read and fades only at the end: a half-faded fill
          // over its dark rim reads as a muddy colour.
          const float fade = std::clamp((t - 0.7f) / 0.3f, 0.0f, 1.0f);
          glm::vec4 c = label->Color();
          label->SetColor({c.x, c.y, c.z, 1 - fade * fade});
        }
      },
      kPunchSeconds);
  co_await RunRoutine(std::move(punch));
  if (Text* text = counter.Get()) {
    text->transform().SetLocalScale(glm::vec3(1));
    ScalePillIcons(*text, 1);
  }
  if (Text* label = gain.Get()) {
    label->transform().SetLocalPosition(gainStart);
    label->gameObject().SetActive(false);
  }
}

Task<int> InGameView::GetNumberOfMoves() {
  ForgetGains();
  _throwDicesButton->gameObject().SetActive(true);
  co_await ButtonUtility::WaitForClick(*_throwDicesButton);
  _throwDicesButton->gameObject().SetActive(false);
  int moves = co_await _dicePicker->GetNumberOfMoves();
  co_return moves;
}

Task<int> InGameView::GetNumberOfMoves(int leftDice, int rightDice,
                                       std::optional<bool> isForceLeft) {
  ForgetGains();
  _throwDicesButton->gameObject().SetActive(true);
  co_await ButtonUtility::WaitForClick(*_throwDicesButton);
  _throwDicesButton->gameObject().SetActive(false);
  int moves = co_await _dicePicker->GetNumberOfMoves(leftDice, rightDice, isForceLeft);
  co_return moves;
}

bool InGameView::ThrowTutorialEnabled() const {
  return _throwTutorial->ActiveSelf();
}

void InGameView::SetThrowTutorialEnabled(bool enabled) {
  _throwTutorial->SetActive(enabled);
}

bool InGameView::PickLeftDiceTutorialEnabled() const {
  return _pickLeftDiceTutorial->ActiveSelf();
}

void InGameView::SetPickLeftDiceTutorialEnabled(bool enabled) {
  _pickLeftDiceTutorial->SetActive(enabled);
}

Routine<> InGameView::FlyAtMoney() {
  return FlySpawnedIcon(_moneyIconTemplate, _moneyText);
}

Routine<> InGameView::FlyAtPower() {
  return FlySpawnedIcon(_powerIconTemplate, _powerText);
}

Routine<> InGameView::FlySpawnedIcon(Ref<GameObject> iconTemplate, Ref<Text> counter) {
  GameObject& copy = scene().Instantiate(*iconTemplate, &*_position);
  // Templates wait inactive in the scene; the copy is the icon that is seen flying.
  copy.SetActive(true);
  Ref<GameObject> icon(&copy);
  co_await RunRoutine(FlyAtUi(counter->gameObject(), copy));
  if (GameObject* arrived = icon.Get()) scene().Destroy(*arrived);
  if (Text* text = counter.Get()) Landed(*text);
}

Routine<> InGameView::FlyAtMoney(GameObject& flying) {
  co_await RunRoutine(FlyAt(_moneyText->gameObject(), flying));
  Landed(*_moneyText);
}

Routine<> InGameView::FlyAtPower(GameObject& flying) {
  co_await RunRoutine(FlyAt(_powerText->gameObject(), flying));
  Landed(*_powerText);
}

Routine<> InGameView::FlyAtUi(GameObject& target, GameObject& flying) {
  const glm::vec3 start = flying.transform().Position();
  const glm::vec3 end = target.transform().Position();
  Ref<GameObject> icon(&flying);
  // A lambda inside a co_await expression is destroyed twice by g++ 12: name the routine first.
  Routine<> flight = RoutineUtility::LerpRoutine(
      [icon, start, end](float t) {
        // An icon destroyed by someone else mid-flight simply stops being moved.
        if (GameObject* object = icon.Get())
          object->transform().SetPosition(math::Lerp(start, end, t));
      },
      kFlightSeconds);
  co_await RunRoutine(std::move(flight));
}

Routine<> InGameView::FlyAt(GameObject& target, GameObject& flying) {
  const glm::vec3 start = flying.transform().Position();
  Ref<GameObject> counter(&target);
  Ref<GameObject> icon(&flying);
  Routine<> flight = RoutineUtility::LerpRoutine(
      [counter, icon, start](float t) {
        GameObject* object = icon.Get();
        if (!object) return;
        Camera* camera = Camera::Main();
        if (!camera)
          throw MissingReferenceError("an icon flies to the HUD, but the scene has no camera");
        // The counter's screen place, recomputed every step: the camera may be moving.
        const glm::vec3 screen = counter->transform().Position();
        const glm::vec3 end = camera->ScreenToWorldPoint({screen.x, screen.y, kFlightDepth});
        object->transform().SetPosition(math::Lerp(start, end, t));
      },
      kFlightSeconds);
  co_await RunRoutine(std::move(flight));
}

Routine<> InGameView::FlyFromMoney(Transform& payee) {
  // Every coin is made now, unseen (scale 0) until it sets off: nothing is made or destroyed
  // while they fly. They leave from the coin beside the number, so the number, which already
  // shows what is left, stays in sight.
  const Transform* icon = PillIcon(*_moneyText);
  const glm::vec3 start = (icon ? *icon : _moneyText->transform()).Position();
  std::array<Ref<GameObject>, kPaidCoins> coins;
  for (Ref<GameObject>& coin : coins) {
    GameObject& copy = scene().Instantiate(*_moneyIconTemplate, &*_position);
    copy.SetName(kPaidCoinName);
    copy.transform().SetPosition(start);
    copy.transform().SetLocalScale(glm::vec3(0));
    copy.SetActive(true);
    coin = &copy;
  }
  ++paymentsFlying_;
  // The counter beats as the coins leave it, as it does when icons land.
  StartRoutine(PunchRoutine(_moneyText, Ref<Text>()));
  Ref<Transform> to(&payee);
  const float seconds = kFlightSeconds + kCoinSpacingSeconds * (kPaidCoins - 1);
  Routine<> flight = RoutineUtility::LerpRoutine(
      [coins, to, start, seconds](float t) {
        const Camera* camera = Camera::Main();
        const Transform* payee = to.Get();
        if (!camera || !payee) return;
        // The payee's place on screen, afresh every step: the camera may be moving.
        const glm::vec3 screen = camera->WorldToScreenPoint(payee->Position());
        const glm::vec3 end(screen.x, screen.y, start.z);
        for (int i = 0; i < kPaidCoins; ++i) {
          GameObject* coin = coins[static_cast<std::size_t>(i)].Get();
          if (!coin) continue;
          const float k = std::clamp(
              (t * seconds - kCoinSpacingSeconds * static_cast<float>(i)) / kFlightSeconds, 0.0f,
              1.0f);
          // Off the counter in a hop, faster as it nears the payee, shrinking into it.
          glm::vec3 at = math::Lerp(start, end, k * k);
          at.y += kCoinArc * std::sin(k * 3.14159265f);
          coin->transform().SetPosition(at);
          coin->transform().SetLocalScale(glm::vec3(k > 0 && k < 1 ? 1 - 0.45f * k : 0));
        }
      },
      seconds);
  co_await RunRoutine(std::move(flight));
  for (const Ref<GameObject>& coin : coins)
    if (GameObject* arrived = coin.Get()) scene().Destroy(*arrived);
  --paymentsFlying_;
}

void InGameView::Describe(TypeBuilder<InGameView>& type) {
  type.Field("_powerText", &InGameView::_powerText)
      .Field("_moneyText", &InGameView::_moneyText)
      .Field("_throwDicesButton", &InGameView::_throwDicesButton)
      .Field("_dicePicker", &InGameView::_dicePicker)
      .Field("_throwTutorial", &InGameView::_throwTutorial)
      .Field("_pickLeftDiceTutorial", &InGameView::_pickLeftDiceTutorial)
      .Field("_position", &InGameView::_position)
      .Field("_moneyIconTemplate", &InGameView::_moneyIconTemplate)
      .Field("_powerIconTemplate", &InGameView::_powerIconTemplate)
      .Field("_moneyGain", &InGameView::_moneyGain)
      .Field("_powerGain", &InGameView::_powerGain);
}

}  // namespace dt
