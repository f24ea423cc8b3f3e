#pragma once
// The ticket dialog: buying the ticket (at least its price in money) yields TrainWin, closing
// yields Null. No icon flies.

#include "board/TileBase.h"
#include "common/OfferDialogMark.h"
#include "platform/Button.h"
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Task.h"
#include "platform/Text.h"

namespace dt {

class Character;

class TrainWinView : public Component, public OfferDialogMark {
 public:
  [[nodiscard]] Task<TileBase::ResultType> ShowTrainView(Character& _character, int ticketCost);
  // Removes the run-time click listeners of both buttons.
  void Clear();
  // The ticket is bought at the price of this opening, or the dialog closed.
  std::vector<Choice> OfferChoices() const override { return {{_claim.Get(), price_}}; }
  Button* DeclineButton() const override { return _close.Get(); }

  static void Describe(TypeBuilder<TrainWinView>& type);

  Ref<Text> _trainPriceText;
  Ref<Button> _close;
  Ref<Button> _claim;

 private:
  int price_ = 0;  // of the opening shown
  TaskCompletionSource<TileBase::ResultType> _source;
};

}  // namespace dt
