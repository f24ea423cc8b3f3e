#pragma once
// The gym dialog: offers power for money; paying needs at least the price and flies a power
// icon to the HUD (and the coins paid from the money counter to the payee, when there is one),
// closing changes nothing.

#include "common/OfferDialogMark.h"
#include "dice/InGameView.h"
#include "platform/Button.h"
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Task.h"
#include "platform/Text.h"

namespace dt {

class Character;

class GymView : public Component, public OfferDialogMark {
 public:
  // Completes when the player has paid or closed. The coins paid fly to payee (the gym's tile);
  // without one none fly.
  [[nodiscard]] Task<> ShowGym(Character& character, int powerPrize, int upgratePrice,
                               Transform* payee = nullptr);
  // Removes the run-time click listeners of both buttons.
  void Clear();
  // The power is bought at the price of this opening, or the dialog closed.
  std::vector<Choice> OfferChoices() const override { return {{_claim.Get(), price_}}; }
  Button* DeclineButton() const override { return _close.Get(); }

  static void Describe(TypeBuilder<GymView>& type);

  Ref<Button> _close;
  Ref<Button> _claim;
  Ref<Text> _upgratePrice;
  Ref<Text> _prize;
  Ref<InGameView> _inGameView;

 private:
  int price_ = 0;  // of the opening shown
  TaskCompletionSource<> _source;
};

}  // namespace dt
