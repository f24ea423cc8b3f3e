#pragma once
// The bank dialog: shows one money prize; claiming adds it and flies a money icon to the HUD,
// closing leaves everything as it was.

#include "common/OfferDialogMark.h"
#include "dice/InGameView.h"
#include "platform/Button.h"
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Task.h"
#include "platform/Text.h"

namespace dt {

class Character;

class BankView : public Component, public OfferDialogMark {
 public:
  // Completes when the player has claimed or closed.
  [[nodiscard]] Task<> ShowBank(Character& _character, int bankPrize);
  // Removes the run-time click listeners of both buttons.
  void Clear();
  // The prize is claimed for nothing, or the dialog closed.
  std::vector<Choice> OfferChoices() const override { return {{_claim.Get(), 0}}; }
  Button* DeclineButton() const override { return _close.Get(); }

  static void Describe(TypeBuilder<BankView>& type);

  Ref<Button> _close;
  Ref<Button> _claim;
  Ref<Text> _prize;
  Ref<InGameView> _inGameView;

 private:
  TaskCompletionSource<> _source;
};

}  // namespace dt
