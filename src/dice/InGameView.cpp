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
// A reward's burst: its companions set off this far apart from around the real icon's start,
// each flies this long, and its arrival pops the counter's icon this much for this long. The
// last lands before the real icon, whose landing punches hardest.
constexpr float kBurstSpacingSeconds = 0.04f;
constexpr float kBurstFlightSeconds = 0.45f;
constexpr float kBurstSpread = 34.f;
constexpr float kBurstArc = 90.f;
constexpr float kArrivalPop = 0.14f;
constexpr float kArrivalPopSeconds = 0.12f;
constexpr float kPi = 3.14159265f;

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
  moneyGained_ = powerGained_ = moneyPaid_ = 0;
  character.MoneyChanged.Subscribe(this, &InGameView::OnMoneyChanged);
  character.TotalPowerChanged.Subscribe(this, &InGameView::OnPowerChanged);
}

void InGameView::OnMoneyChanged(int money) {
  _moneyText->SetText(std::to_string(money));
  if (money > shownMoney_) moneyGained_ += static_cast<long long>(money) - shownMoney_;
  if (money < shownMoney_) moneyPaid_ += static_cast<long long>(shownMoney_) - money;
  shownMoney_ = money;
}

void InGameView::OnPowerChanged(int power) {
  _powerText->SetText(std::to_string(power));
  if (power > shownPower_) powerGained_ += static_cast<long long>(power) - shownPower_;
  shownPower_ = power;
}

void InGameView::ForgetGains() {
  // Values set before a turn (the saved progress at the start) are no gain to show.
  moneyGained_ = powerGained_ = moneyPaid_ = 0;
}

void InGameView::Landed(const Text& counter) {
  const bool money = &counter == _moneyText.Get();
  long long& gained = money ? moneyGained_ : powerGained_;
  Ref<Text> gain = money ? _moneyGain : _powerGain;
  if (Text* label = gain.Get()) {
    if (money && gainInkKnown_) label->SetColor(gainInk_);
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
  StartRoutine(RewardBurst(iconTemplate, counter, copy.transform().Position()));
  co_await RunRoutine(FlyAtUi(counter->gameObject(), copy));
  if (GameObject* arrived = icon.Get()) scene().Destroy(*arrived);
  if (Text* text = counter.Get()) Landed(*text);
}

Routine<> InGameView::RewardBurst(Ref<GameObject> iconTemplate, Ref<Text> counter,
                                  glm::vec3 start) {
  // Everything is made now, unseen (scale 0) until its moment: nothing is made or destroyed
  // while the burst flies.
  Transform* parent = _burst ? _burst.Get() : _position->Parent();
  const Transform* icon = PillIcon(*counter);
  const glm::vec3 end = (icon ? *icon : counter->transform()).Position();
  std::array<Ref<GameObject>, kRewardCoins> coins;
  std::array<glm::vec3, kRewardCoins> from{};
  for (int i = 0; i < kRewardCoins; ++i) {
    GameObject& copy = scene().Instantiate(*iconTemplate, parent);
    copy.SetName(kRewardCoinName);
    // Around the start, as if spilled from the tile: a ring, each a different way.
    const float angle = 2 * kPi * static_cast<float>(i) / kRewardCoins + 0.6f;
    from[static_cast<std::size_t>(i)] =
        start + kBurstSpread * glm::vec3(std::cos(angle), std::sin(angle), 0);
    copy.transform().SetPosition(from[static_cast<std::size_t>(i)]);
    copy.transform().SetLocalScale(glm::vec3(0));
    copy.SetActive(true);
    coins[static_cast<std::size_t>(i)] = &copy;
  }
  GameObject& star = scene().Instantiate(*iconTemplate, parent);
  star.SetName(kRewardSparkleName);
  if (Image* image = star.GetComponent<Image>()) image->SetSprite("star");
  star.transform().SetPosition(end);
  star.transform().SetLocalScale(glm::vec3(0));
  star.SetActive(true);
  Ref<GameObject> sparkle(&star);
  ++rewardsFlying_;

  Routine<> flight = RoutineUtility::LerpRoutine(
      [coins, from, end, counter, sparkle](float t) {
        const float now = t * kFlightSeconds;
        float sinceArrival = -1;
        for (int i = 0; i < kRewardCoins; ++i) {
          GameObject* coin = coins[static_cast<std::size_t>(i)].Get();
          if (!coin) continue;
          const float setOff = kBurstSpacingSeconds * static_cast<float>(i + 1);
          const float k = std::clamp((now - setOff) / kBurstFlightSeconds, 0.0f, 1.0f);
          // Up off the board in an arc, quicker as it nears the counter, shrinking into it.
          glm::vec3 at = math::Lerp(from[static_cast<std::size_t>(i)], end, k * k);
          at.x += kBurstArc * 0.4f * std::sin(k * kPi) * (i % 2 ? 1.f : -1.f);
          at.y += kBurstArc * std::sin(k * kPi);
          coin->transform().SetPosition(at);
          coin->transform().SetLocalScale(glm::vec3(k > 0 && k < 1 ? 0.9f - 0.35f * k : 0));
          if (k >= 1) sinceArrival = now - setOff - kBurstFlightSeconds;
        }
        // Each arrival pops the counter's icon; the real icon's landing punches after them.
        if (Text* text = counter.Get()) {
          const float pop = sinceArrival >= 0 && sinceArrival < kArrivalPopSeconds
                                ? kArrivalPop * std::sin(sinceArrival / kArrivalPopSeconds * kPi)
                                : 0.f;
          ScalePillIcons(*text, 1 + pop);
        }
        // A star flashes and turns at the counter's icon over the last arrivals, no bigger than the
        // icon, so the coin stays readable under it.
        if (GameObject* star = sparkle.Get()) {
          const float s = std::clamp((now - 0.45f) / 0.25f, 0.0f, 1.0f);
          star->transform().SetLocalScale(glm::vec3(s > 0 && s < 1 ? 0.9f * std::sin(s * kPi) : 0));
          star->transform().SetLocalRotation(glm::angleAxis(s * 2.f, glm::vec3(0, 0, 1)));
        }
      },
      kFlightSeconds);
  co_await RunRoutine(std::move(flight));
  for (const Ref<GameObject>& coin : coins)
    if (GameObject* arrived = coin.Get()) scene().Destroy(*arrived);
  if (GameObject* star = sparkle.Get()) scene().Destroy(*star);
  --rewardsFlying_;
}

void InGameView::BurstFromScene(Ref<GameObject> iconTemplate, Ref<Text> counter,
                                const GameObject& flying) {
  // The burst leaves from where the carried object is seen on screen.
  const Camera* camera = Camera::Main();
  if (!camera) return;
  const glm::vec3 screen = camera->WorldToScreenPoint(flying.transform().Position());
  StartRoutine(RewardBurst(std::move(iconTemplate), std::move(counter),
                           {screen.x, screen.y, _position->Position().z}));
}

Routine<> InGameView::FlyAtMoney(GameObject& flying) {
  BurstFromScene(_moneyIconTemplate, _moneyText, flying);
  co_await RunRoutine(FlyAt(_moneyText->gameObject(), flying));
  Landed(*_moneyText);
}

Routine<> InGameView::FlyAtPower(GameObject& flying) {
  BurstFromScene(_powerIconTemplate, _powerText, flying);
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

bool InGameView::ShowPaid() {
  const long long paid = moneyPaid_;
  moneyPaid_ = 0;
  Text* label = _moneyGain.Get();
  if (!label || paid <= 0) return false;
  if (!gainInkKnown_) {
    gainInk_ = glm::vec4(glm::vec3(label->Color()), 1);
    gainInkKnown_ = true;
  }
  label->SetColor({1.0f, 0.32f, 0.28f, 1});
  label->SetText("-" + std::to_string(paid));
  label->gameObject().SetActive(true);
  return true;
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
  // The counter beats as the coins leave it, as it does when icons land, and says what was paid.
  StartRoutine(PunchRoutine(_moneyText, ShowPaid() ? _moneyGain : Ref<Text>()));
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
      .Field("_burst", &InGameView::_burst)
      .Field("_moneyIconTemplate", &InGameView::_moneyIconTemplate)
      .Field("_powerIconTemplate", &InGameView::_powerIconTemplate)
      .Field("_moneyGain", &InGameView::_moneyGain)
      .Field("_powerGain", &InGameView::_powerGain);
}

}  // namespace dt
