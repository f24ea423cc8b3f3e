#pragma once
// The heads-up display of a level: the power and money counters that follow the character, the
// throw button that starts each turn, the two tutorial hints, and the icons that fly to the
// counters.

#include <optional>

#include "board/HudMarks.h"
#include "platform/Button.h"
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/Routine.h"
#include "platform/Task.h"
#include "platform/Text.h"

namespace dt {

class Character;
class DicePicker;

class InGameView : public Component, public HudMark {
 public:
  Ref<InGameView> HudView() override { return this; }
  void Update() override;
  void OnDestroy() override;

  // Binds the HUD to the character (the name is the game's own).
  void Initalize(Character& character);
  // One free turn: shows the throw button, waits for its click and hands over to the picker.
  [[nodiscard]] Task<int> GetNumberOfMoves();
  // One turn with forced dice; the arguments go unchanged to the picker.
  [[nodiscard]] Task<int> GetNumberOfMoves(int leftDice, int rightDice,
                                           std::optional<bool> isForceLeft = std::nullopt);

  bool ThrowTutorialEnabled() const;
  void SetThrowTutorialEnabled(bool enabled);
  bool PickLeftDiceTutorialEnabled() const;
  void SetPickLeftDiceTutorialEnabled(bool enabled);

  // Spawn a copy of the icon template and fly it to the counter (0.7 s real time).
  [[nodiscard]] Routine<> FlyAtMoney();
  [[nodiscard]] Routine<> FlyAtPower();
  // Fly an object of the 3D scene to the counter's place on screen; the object stays shown.
  [[nodiscard]] Routine<> FlyAtMoney(GameObject& flying);
  [[nodiscard]] Routine<> FlyAtPower(GameObject& flying);
  [[nodiscard]] Routine<> FlyAt(GameObject& target, GameObject& flying);
  [[nodiscard]] Routine<> FlyAtUi(GameObject& target, GameObject& flying);
  // Money paid (a fine, a price): coins leave the money counter one after another and fly into
  // the payee's place on screen, the reward flight the other way round. The counter already
  // shows what is left when they set off; nothing here changes a value.
  [[nodiscard]] Routine<> FlyFromMoney(Transform& payee);
  // A payment's coins while they fly: how many, and the name of each (copies of the money icon
  // template, told apart from the icons that fly in).
  static constexpr int kPaidCoins = 3;
  static constexpr const char* kPaidCoinName = "PaidCoin";
  // A reward's burst: coins (or power icons) flying beside the real icon, for the look only.
  // They are made under _burst, never under the spawn point, and all land at the counter's icon
  // before the real icon does; a star flashes there as the real one lands.
  static constexpr int kRewardCoins = 5;
  static constexpr const char* kRewardCoinName = "RewardCoin";
  static constexpr const char* kRewardSparkleName = "RewardSparkle";
  // How many rewards' bursts are in the air now.
  int RewardsFlying() const { return rewardsFlying_; }
  // How many payments' coins are in the air now.
  int PaymentsFlying() const { return paymentsFlying_; }

  void OnMoneyChanged(int money);
  void OnPowerChanged(int power);

  static void Describe(TypeBuilder<InGameView>& type);

  Ref<Text> _powerText;
  Ref<Text> _moneyText;
  Ref<Button> _throwDicesButton;
  Ref<DicePicker> _dicePicker;
  Ref<GameObject> _throwTutorial;
  Ref<GameObject> _pickLeftDiceTutorial;
  Ref<Transform> _position;
  // Where a reward's burst is made (above the dialogs, like the spawn point).
  Ref<Transform> _burst;
  Ref<GameObject> _moneyIconTemplate;
  Ref<GameObject> _powerIconTemplate;
  // Optional "+N" texts beside the counters, shown when a flight lands.
  Ref<Text> _moneyGain;
  Ref<Text> _powerGain;
  Ref<Character> _character;

 private:
  void Unbind();
  // A flight reached a counter: the counter punches and shows what it gained since the last
  // landing (the number itself changed at once, when the value did).
  void Landed(const Text& counter);
  // Shows on the money label what was paid ("-3" in red) as the paid coins leave; true when
  // there was something to show.
  bool ShowPaid();
  void ForgetGains();
  [[nodiscard]] Routine<> PunchRoutine(Ref<Text> counter, Ref<Text> gain);
  // The icon beside a counter in its pill (null when the counter has no pill) beats with the
  // counter's punch.
  [[nodiscard]] static const Transform* PillIcon(const Text& counter);
  static void ScalePillIcons(const Text& counter, float scale);

  int shownMoney_ = 0, shownPower_ = 0;
  long long moneyGained_ = 0, powerGained_ = 0;  // wide: counters may hold any int
  long long moneyPaid_ = 0;                      // paid since the last payment's coins flew out
  // The money label's own ink (its level data): a gain shows in it, a payment in red.
  glm::vec4 gainInk_{0};
  bool gainInkKnown_ = false;
  int paymentsFlying_ = 0;
  int rewardsFlying_ = 0;

  // The visual-only companions of one flying icon, from its start to the counter's icon.
  [[nodiscard]] Routine<> RewardBurst(Ref<GameObject> iconTemplate, Ref<Text> counter,
                                      glm::vec3 start);
  // A burst beside an object of the 3D scene flying to a counter.
  void BurstFromScene(Ref<GameObject> iconTemplate, Ref<Text> counter, const GameObject& flying);
  // Copies the template under _position, flies the copy to the counter and destroys it.
  [[nodiscard]] Routine<> FlySpawnedIcon(Ref<GameObject> iconTemplate, Ref<Text> counter);
};

}  // namespace dt
