// Tests for the HUD on the real prefab: counters that follow the character, the throw button's
// turn, the hints left alone, icon flights spawned or carried, the developer key, and unbinding.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "board/Character.h"
#include "dice/DiceTable.h"
#include "platform/Camera.h"
#include "platform/DeveloperMode.h"
#include "platform/Text.h"

namespace dt {
namespace {

using test::DiceTable;

class InGameViewTest : public DiceTable {
 protected:
  // The character is created but not bound to the HUD. Each test calls Initalize itself, so it can
  // prepare the numbers first or leave the HUD unbound.
  InGameViewTest() {
    GameObject& figure = scene().CreateObject("Character");
    character_ = &figure.AddComponent<Character>();
  }
  std::string PowerText() const { return hud_->_powerText->GetText(); }
  std::string MoneyText() const { return hud_->_moneyText->GetText(); }
  // The copies flying now: active children of the spawn point.
  std::vector<GameObject*> FlyingCopies() {
    // Hidden children of the spawn point are not counted, nor is a copy that is already destroyed
    // but still listed as a child.
    std::vector<GameObject*> copies;
    for (Transform* child : hud_->_position->Children())
      if (child->gameObject().ActiveSelf() && !child->gameObject().IsDestroyed())
        copies.push_back(&child->gameObject());
    return copies;
  }
  // Clicks the left die once the picker shows; returns the number of moves.
  int PickLeftWhenShown(Task<int>& moves) {
    // The wait is limited to ten seconds. It is needed because the panel appears only after the
    // dice have been thrown.
    RunUntil([&] { return picker_->gameObject().ActiveInHierarchy(); }, 10.0);
    Click(*picker_->_dice1);
    EXPECT_TRUE(moves.IsDone());
    // An unfinished task has no result to read, so -1 stands in for it. No die gives -1, and the
    // caller's own check then fails as well.
    return moves.IsDone() ? moves.Result() : -1;
  }

  Character* character_ = nullptr;
};

TEST_F(InGameViewTest, BindingShowsTheCurrentNumbersAtOnce) {
  // The fields are written directly and not through the setters, so the HUD can learn these
  // numbers only from the binding itself.
  character_->_totalPower = 12;
  character_->_money = 34;
  hud_->Initalize(*character_);
  EXPECT_EQ(PowerText(), "12");
  EXPECT_EQ(MoneyText(), "34");
}

TEST_F(InGameViewTest, CountersFollowEveryChangeAsPlainIntegers) {
  hud_->Initalize(*character_);
  // The values cover a minus sign, four digits that must show no thousands separator, a return to
  // zero and the largest int.
  for (int money : {-5, 1000, 0, 2147483647}) {
    character_->SetMoney(money);
    EXPECT_EQ(MoneyText(), std::to_string(money));
  }
  character_->SetTotalPower(1000);
  EXPECT_EQ(PowerText(), "1000");
  // A change of power must leave the money text as the last loop step set it.
  EXPECT_EQ(MoneyText(), "2147483647");
}

struct Hints {
  bool throwHint;
  bool pickLeftHint;
};
void PrintTo(const Hints& c, std::ostream* os) {
  *os << "throw hint " << c.throwHint << ", pick-left hint " << c.pickLeftHint;
}

// The two cases switch on opposite hints, so a turn that forced either hint on or off would fail
// in one of them.
class TurnTest : public InGameViewTest, public ::testing::WithParamInterface<Hints> {};

TEST_P(TurnTest, TheThrowButtonStartsTheTurnAndIsHiddenAfterItWhileTheHintsStay) {
  hud_->SetThrowTutorialEnabled(GetParam().throwHint);
  hud_->SetPickLeftDiceTutorialEnabled(GetParam().pickLeftHint);
  Button& throwButton = *hud_->_throwDicesButton;

  // The left die is forced to 3 and is the only one that may be picked, so the turn must yield 3.
  Task<int> moves = hud_->GetNumberOfMoves(3, 5, true);
  EXPECT_TRUE(throwButton.gameObject().ActiveSelf());
  // A second passes without a press. A die gets its target side only when it is thrown, so an
  // empty one shows that the turn is still waiting.
  StepSeconds(1.0);
  EXPECT_FALSE(die1_->_targetSide.has_value()) << "nothing is thrown before the press";
  Click(throwButton);
  EXPECT_FALSE(throwButton.gameObject().ActiveSelf());
  EXPECT_EQ(PickLeftWhenShown(moves), 3);

  // The button is checked again after the pick, because the end of the turn must not bring it
  // back.
  EXPECT_FALSE(throwButton.gameObject().ActiveSelf());
  EXPECT_EQ(hud_->ThrowTutorialEnabled(), GetParam().throwHint);
  EXPECT_EQ(hud_->PickLeftDiceTutorialEnabled(), GetParam().pickLeftHint);
}

INSTANTIATE_TEST_SUITE_P(HintStates, TurnTest,
                         ::testing::Values(Hints{true, false}, Hints{false, true}));

TEST_F(InGameViewTest, AFreeTurnYieldsThePickedNumber) {
  Task<int> moves = hud_->GetNumberOfMoves();
  // The turn waits for this press, and the dice are not thrown without it.
  Click(*hud_->_throwDicesButton);
  const int picked = PickLeftWhenShown(moves);
  EXPECT_GE(picked, 1);
  EXPECT_LE(picked, 6);
}

TEST_F(InGameViewTest, OverlappingSpawnedFlightsEachDestroyTheirOwnCopyOnArrival) {
  const glm::vec3 counter = hud_->_moneyText->transform().Position();
  hud_->StartRoutine(hud_->FlyAtMoney());
  // No frame has been stepped since the start, so the copy must be made as soon as the routine
  // starts.
  std::vector<GameObject*> copies = FlyingCopies();
  ASSERT_EQ(copies.size(), 1u);
  // The reference turns false once its copy is destroyed, which is what ends the loop below.
  Ref<GameObject> first(copies[0]);
  StepSeconds(0.3);
  hud_->StartRoutine(hud_->FlyAtMoney());
  copies = FlyingCopies();
  ASSERT_EQ(copies.size(), 2u);
  // The order of the children is not relied on: the second copy is whichever one is not the first.
  Ref<GameObject> second(copies[1] == first.Get() ? copies[0] : copies[1]);

  // The first arrives 0.7 s after its start and goes; the second is still on its way.
  glm::vec3 lastOfFirst{0.f};
  while (first) {
    // The position is stored before each step, so after the loop it is the one from the last frame
    // in which the copy existed.
    lastOfFirst = first->transform().Position();
    StepFrames(1);
  }
  EXPECT_EQ(lastOfFirst, counter);
  ASSERT_TRUE(second);
  // The second flight started 0.3 s later. When the first lands at 0.7 s, the second is only 0.4 s
  // under way.
  EXPECT_NE(second->transform().Position(), counter);
  EXPECT_TRUE(RunUntil([&] { return !second; }, 1.0));
  EXPECT_TRUE(FlyingCopies().empty());
  EXPECT_EQ(MoneyText(), "0");  // no flight changes a number
}

TEST_F(InGameViewTest, ACarriedObjectEndsShownAtTheCounterAsSeenByTheMovingCamera) {
  GameObject& coin = scene().CreateObject("Coin");
  coin.transform().SetPosition({1.f, 1.f, 1.f});
  Camera& camera = *Camera::Main();
  // Passing an object makes that object fly instead of a copy. RunRoutine gives a task to wait on,
  // where StartRoutine is used when the flight may run by itself.
  Task<> flight = hud_->RunRoutine(hud_->FlyAtMoney(coin));
  // The camera glides during the flight; the end point follows it.
  while (!flight.IsDone()) {
    // The camera moves before every step, so an end point worked out once at the start would miss
    // the counter.
    camera.transform().Translate({0.f, 0.f, 0.05f}, Space::World);
    StepFrames(1);
  }
  const glm::vec3 counter = hud_->_moneyText->transform().Position();
  // The camera last moved before the final step, so this is the same view in which the flight
  // worked out its last position.
  const glm::vec3 end = camera.ScreenToWorldPoint({counter.x, counter.y, 5.f});
  EXPECT_TRUE(coin.ActiveSelf());
  EXPECT_FALSE(coin.IsDestroyed());
  EXPECT_NEAR(glm::distance(coin.transform().Position(), end), 0.f, 1e-4f);
}

// A payment: every coin is made at once, unseen at the counter's coin; they set off a tenth of a
// second apart, each shown only while it flies, and vanish into the payee's place on screen as the
// camera moves; then they are gone. No number changes.
TEST_F(InGameViewTest, PaidCoinsLeaveTheCounterOneAfterAnotherAndVanishIntoThePayee) {
  hud_->Initalize(*character_);
  character_->SetMoney(7);
  GameObject& payee = scene().CreateObject("Payee");
  payee.transform().SetPosition({0.5f, 0.5f, 3.f});
  Camera& camera = *Camera::Main();
  // They leave from the coin beside the number, which stays in sight.
  glm::vec3 coinBeside(-1);
  for (const Transform* part : hud_->_moneyText->transform().Parent()->Children())
    if (part->gameObject().Name() == "MoneyIcon") coinBeside = part->Position();
  ASSERT_NE(coinBeside, glm::vec3(-1));
  hud_->StartRoutine(hud_->FlyFromMoney(payee.transform()));
  std::vector<GameObject*> coins = FlyingCopies();
  ASSERT_EQ(coins.size(), static_cast<std::size_t>(InGameView::kPaidCoins));
  std::vector<Ref<GameObject>> flying;
  for (GameObject* coin : coins) {
    EXPECT_EQ(coin->Name(), InGameView::kPaidCoinName);
    EXPECT_EQ(coin->transform().Position(), coinBeside);
    EXPECT_EQ(coin->transform().LocalScale(), glm::vec3(0)) << "unseen until it sets off";
    flying.emplace_back(coin);
  }
  EXPECT_EQ(hud_->PaymentsFlying(), 1);
  std::vector<float> setOff(coins.size(), -1), vanished(coins.size(), -1);
  std::vector<glm::vec3> lastSeen(coins.size());
  glm::vec3 payeeOnScreen{0};
  float maxCounterScale = 1, t = 0;
  while (hud_->PaymentsFlying() > 0 && t < 2) {
    camera.transform().Translate({0.02f, 0.f, 0.f}, Space::World);
    StepFrames(1);
    t += 1.0f / 60;
    maxCounterScale = std::max(maxCounterScale, hud_->_moneyText->transform().LocalScale().x);
    payeeOnScreen = camera.WorldToScreenPoint(payee.transform().Position());
    for (std::size_t i = 0; i < flying.size(); ++i) {
      if (!flying[i] || flying[i]->IsDestroyed()) continue;
      const bool shown = flying[i]->transform().LocalScale().x > 0;
      if (shown && setOff[i] < 0) setOff[i] = t;
      if (shown) lastSeen[i] = flying[i]->transform().Position();
      if (!shown && setOff[i] >= 0 && vanished[i] < 0) vanished[i] = t;
    }
  }
  EXPECT_EQ(hud_->PaymentsFlying(), 0);
  for (std::size_t i = 0; i < flying.size(); ++i) {
    SCOPED_TRACE("coin " + std::to_string(i));
    EXPECT_FALSE(flying[i]) << "destroyed when the payment is over";
    EXPECT_NEAR(setOff[i], 1.0f / 60 + 0.1f * static_cast<float>(i), 1.5f / 60);
    EXPECT_NEAR(vanished[i] - setOff[i], 0.7f, 2.5f / 60) << "each flies for 0.7 s";
    // Its last place in sight is all but the payee's place on screen at that moment.
    EXPECT_LT(glm::distance(glm::vec2(lastSeen[i]), glm::vec2(payeeOnScreen)), 60.f);
  }
  EXPECT_GT(maxCounterScale, 1.1f) << "the counter beats as the coins leave";
  EXPECT_EQ(MoneyText(), "7");
}

// A reward's burst: besides the one real icon, visual-only companions set off one after another
// from around its start, each lands on the counter's icon within the real icon's 0.7 s and pops
// it, and all are gone once the real icon has landed. Money and power alike, and beside a carried
// object of the 3D scene (a tile's coin) as beside a spawned icon.
struct Burst {
  const char* counter;
  bool money;
  bool carried;
};
void PrintTo(const Burst& c, std::ostream* os) {
  *os << c.counter << (c.carried ? ", carried" : ", spawned");
}
class RewardBurstTest : public InGameViewTest, public ::testing::WithParamInterface<Burst> {};

TEST_P(RewardBurstTest, CompanionsLandOnTheCountersIconWithinTheFlightPopItAndAreGoneAfter) {
  Text& counter = GetParam().money ? *hud_->_moneyText : *hud_->_powerText;
  const Transform* icon = nullptr;
  for (const Transform* part : counter.transform().Parent()->Children())
    if (part->gameObject().Name() == std::string(GetParam().counter) + "Icon") icon = part;
  ASSERT_NE(icon, nullptr);
  GameObject& carried = scene().CreateObject("Carried");
  carried.transform().SetPosition({0.3f, 0.5f, 2.f});
  if (GetParam().carried) {
    hud_->StartRoutine(GetParam().money ? hud_->FlyAtMoney(carried) : hud_->FlyAtPower(carried));
    EXPECT_TRUE(FlyingCopies().empty());
  } else {
    hud_->StartRoutine(GetParam().money ? hud_->FlyAtMoney() : hud_->FlyAtPower());
    EXPECT_EQ(FlyingCopies().size(), 1u) << "one real icon; the companions fly elsewhere";
  }
  EXPECT_EQ(hud_->RewardsFlying(), 1);
  std::vector<Ref<GameObject>> coins;
  for (Transform* child : hud_->_burst->Children())
    if (child->gameObject().Name() == InGameView::kRewardCoinName)
      coins.emplace_back(&child->gameObject());
  ASSERT_EQ(coins.size(), static_cast<std::size_t>(InGameView::kRewardCoins));

  std::vector<float> setOff(coins.size(), -1), landed(coins.size(), -1);
  float t = 0, maxPopBeforeRealLanding = 1;
  while (hud_->RewardsFlying() > 0 && t < 2) {
    StepFrames(1);
    t += 1.0f / 60;
    for (std::size_t i = 0; i < coins.size(); ++i) {
      if (!coins[i]) continue;
      const bool shown = coins[i]->transform().LocalScale().x > 0;
      if (shown && setOff[i] < 0) setOff[i] = t;
      if (!shown && setOff[i] >= 0 && landed[i] < 0) {
        landed[i] = t;
        EXPECT_LT(glm::distance(coins[i]->transform().Position(), icon->Position()), 1e-3f)
            << "coin " << i << " lands on the counter's icon";
      }
    }
    if (hud_->RewardsFlying() > 0)
      maxPopBeforeRealLanding = std::max(maxPopBeforeRealLanding, icon->LocalScale().x);
  }
  EXPECT_NEAR(t, 0.7f, 2.5f / 60) << "the burst ends with the real icon's 0.7 s";
  EXPECT_TRUE(FlyingCopies().empty());
  for (std::size_t i = 0; i < coins.size(); ++i) {
    SCOPED_TRACE("companion " + std::to_string(i));
    EXPECT_FALSE(coins[i]) << "gone when the real icon has landed";
    ASSERT_GE(setOff[i], 0) << "seen flying";
    ASSERT_GE(landed[i], 0) << "landed";
    EXPECT_LE(landed[i], t) << "within the real icon's flight";
    if (i > 0) EXPECT_NEAR(setOff[i] - setOff[i - 1], 0.04f, 1.5f / 60) << "staggered";
  }
  EXPECT_GT(maxPopBeforeRealLanding, 1.05f) << "the arrivals pop the counter's icon";
  for (Transform* child : hud_->_burst->Children())
    EXPECT_TRUE(child->gameObject().IsDestroyed()) << child->gameObject().Name() << " left behind";
  EXPECT_EQ(counter.GetText(), "0") << "a flight changes no number";
}

INSTANTIATE_TEST_SUITE_P(Counters, RewardBurstTest,
                         ::testing::Values(Burst{"Money", true, false},
                                           Burst{"Power", false, false}, Burst{"Money", true, true},
                                           Burst{"Power", false, true}));

TEST_F(InGameViewTest, TheDeveloperKeyFliesAPowerIconAndChangesNoNumber) {
  character_->_totalPower = 8;
  hud_->Initalize(*character_);
  StepFrameWithKey(Key::V);
  const std::vector<GameObject*> copies = FlyingCopies();
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(copies[0]->Name(), hud_->_powerIconTemplate->Name());
  // One second is longer than the 0.7 s flight, so the copy must have landed and gone.
  StepSeconds(1.0);
  EXPECT_TRUE(FlyingCopies().empty());
  EXPECT_EQ(PowerText(), "8");
  EXPECT_EQ(character_->TotalPower(), 8);
}

TEST_F(InGameViewTest, WithoutTheDeveloperModeTheKeyDoesNothing) {
  DeveloperMode::Set(false, false);
  hud_->Initalize(*character_);
  StepFrameWithKey(Key::V);
  EXPECT_TRUE(FlyingCopies().empty());
  // The mode is static state that outlives this test, so it is switched on again for whatever runs
  // next.
  DeveloperMode::Set(true, true);
}

TEST_F(InGameViewTest, ALandingIconPunchesTheCounterAndShowsWhatItGainedThisTurn) {
  Text& gain = *hud_->_moneyGain;
  Text& counter = *hud_->_moneyText;
  character_->_money = 3;
  hud_->Initalize(*character_);
  // Progress loaded before the turn is no gain.
  character_->SetMoney(10);
  // The start of the turn fixes the amount that gains are measured from. Here that is 10, so 14
  // later counts as a gain of 4 and not of 11 from the initial 3.
  Task<int> turn = hud_->GetNumberOfMoves();
  character_->SetMoney(14);
  EXPECT_EQ(MoneyText(), "14") << "the number changes at once, before any flight";
  hud_->StartRoutine(hud_->FlyAtMoney());
  // The flight takes 0.7 s, so at 0.5 s the icon is still in the air.
  StepSeconds(0.5);
  EXPECT_FALSE(gain.gameObject().ActiveSelf()) << "nothing shows while the icon flies";
  EXPECT_FLOAT_EQ(counter.transform().LocalScale().x, 1.0f);
  // This is 0.8 s after the start and 0.1 s after the landing, while the counter is still
  // enlarged.
  StepSeconds(0.3);
  ASSERT_TRUE(gain.gameObject().ActiveSelf());
  EXPECT_EQ(gain.GetText(), "+4");
  EXPECT_GT(counter.transform().LocalScale().x, 1.05f);
  // By now the punch must be over, with the scale back at 1 and the gain hidden again.
  StepSeconds(1.0);
  EXPECT_FALSE(gain.gameObject().ActiveSelf());
  EXPECT_FLOAT_EQ(counter.transform().LocalScale().x, 1.0f);
  // A second icon with nothing new only punches.
  hud_->StartRoutine(hud_->FlyAtMoney());
  // The icon has landed again, but the gain of 4 was already shown and the money is still 14, so
  // there is nothing to add.
  StepSeconds(0.8);
  EXPECT_FALSE(gain.gameObject().ActiveSelf());
  EXPECT_EQ(MoneyText(), "14");
  // The turn is still open, so no new starting amount can explain the missing gain.
  EXPECT_FALSE(turn.IsDone());
}

// What a payment took shows on the money label in red as its coins leave ("-3"); a gain landing
// after it shows in the label's own ink again.
TEST_F(InGameViewTest, APaymentShowsWhatItTookAndALaterGainItsOwnInk) {
  Text& label = *hud_->_moneyGain;
  const glm::vec3 ink(label.Color());
  character_->_money = 10;
  hud_->Initalize(*character_);
  Task<int> turn = hud_->GetNumberOfMoves();
  character_->SetMoney(7);
  GameObject& payee = scene().CreateObject("Payee");
  payee.transform().SetPosition({0.5f, 0.5f, 3.f});
  hud_->StartRoutine(hud_->FlyFromMoney(payee.transform()));
  StepFrames(1);
  ASSERT_TRUE(label.gameObject().ActiveSelf());
  EXPECT_EQ(label.GetText(), "-3");
  EXPECT_GT(label.Color().x, 0.9f);
  EXPECT_LT(label.Color().y, 0.5f) << "in red";
  StepSeconds(1.5);
  EXPECT_FALSE(label.gameObject().ActiveSelf());
  // A payment with nothing taken shows nothing.
  hud_->StartRoutine(hud_->FlyFromMoney(payee.transform()));
  StepFrames(1);
  EXPECT_FALSE(label.gameObject().ActiveSelf());
  StepSeconds(1.5);
  character_->SetMoney(12);
  hud_->StartRoutine(hud_->FlyAtMoney());
  StepSeconds(0.8);
  ASSERT_TRUE(label.gameObject().ActiveSelf());
  EXPECT_EQ(label.GetText(), "+5");
  EXPECT_EQ(glm::vec3(label.Color()), ink);
  EXPECT_EQ(MoneyText(), "12");
  EXPECT_FALSE(turn.IsDone());
}

// Several gains before the icon lands (a prize, a price paid, another prize) show as their sum;
// what was paid is no gain and takes nothing off it.
TEST_F(InGameViewTest, TheGainsOfOneTurnAddUpOnTheLabel) {
  Text& gain = *hud_->_moneyGain;
  character_->_money = 10;
  hud_->Initalize(*character_);
  Task<int> turn = hud_->GetNumberOfMoves();
  character_->SetMoney(12);
  character_->SetMoney(11);
  character_->SetMoney(16);
  EXPECT_EQ(MoneyText(), "16");
  hud_->StartRoutine(hud_->FlyAtMoney());
  StepSeconds(0.8);
  ASSERT_TRUE(gain.gameObject().ActiveSelf());
  EXPECT_EQ(gain.GetText(), "+7");
  EXPECT_FALSE(turn.IsDone());
}

TEST_F(InGameViewTest, DestroyingAnUnboundHudRaisesNothing) {
  // The count is compared with its earlier value, so errors raised before this point do not
  // matter.
  const int errors = Log::UnhandledErrorCount();
  scene().Destroy(hud_->gameObject());
  StepFrames(2);
  EXPECT_EQ(Log::UnhandledErrorCount(), errors);
}

TEST_F(InGameViewTest, DestroyingABoundHudUnsubscribes) {
  hud_->Initalize(*character_);
  // Without this check, the zero below would also hold if the HUD had never subscribed.
  ASSERT_EQ(character_->MoneyChanged.HandlerCount(), 1u);
  scene().Destroy(hud_->gameObject());
  StepFrames(1);
  EXPECT_EQ(character_->MoneyChanged.HandlerCount(), 0u);
  EXPECT_EQ(character_->TotalPowerChanged.HandlerCount(), 0u);
  character_->SetMoney(5);  // nobody left to tell
}

TEST_F(InGameViewTest, BindingAgainFollowsOnlyTheNewCharacter) {
  hud_->Initalize(*character_);
  Character& other = scene().CreateObject("Other").AddComponent<Character>();
  // The second binding must drop the first one. Otherwise changes to the old character would still
  // overwrite the counters.
  hud_->Initalize(other);
  EXPECT_EQ(character_->MoneyChanged.HandlerCount(), 0u);
  other.SetMoney(42);
  EXPECT_EQ(MoneyText(), "42");
}

}  // namespace
}  // namespace dt
