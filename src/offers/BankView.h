#pragma once
// The bank dialog: shows one money prize; claiming adds it and flies a money icon to the HUD,
// closing leaves everything as it was.

#include "dice/InGameView.h"
#include "platform/Button.h"
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Task.h"
#include "platform/Text.h"
#include "platform/TypeRegistry.h"

namespace dt {

class Character;

class BankView : public Component {
 public:
  // Completes when the player has claimed or closed.
  [[nodiscard]] Task<> ShowBank(Character& _character, int bankPrize);
  // Removes the run-time click listeners of both buttons.
  void Clear();

  static void Describe(TypeBuilder<BankView>& type) {
    type.Field("_close", &BankView::_close)
        .Field("_claim", &BankView::_claim)
        .Field("_prize", &BankView::_prize)
        .Field("_inGameView", &BankView::_inGameView);
  }

  Ref<Button> _close;
  Ref<Button> _claim;
  Ref<Text> _prize;
  Ref<InGameView> _inGameView;

 private:
  TaskCompletionSource<> _source;
};

}  // namespace dt
