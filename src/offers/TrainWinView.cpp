/*
 * Each opening arms both buttons around one completion source; a close or an affordable claim
 * removes the listeners, hides the dialog, then completes the awaited task.
 */
#include "offers/TrainWinView.h"

#include "board/Character.h"
#include "offers/NotEnoughCoins.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Saturating.h"
#include "platform/TypeRegistry.h"

namespace dt {

void TrainWinView::Describe(TypeBuilder<TrainWinView>& type) {
  type.Field("_trainPriceText", &TrainWinView::_trainPriceText)
      .Field("_close", &TrainWinView::_close)
      .Field("_claim", &TrainWinView::_claim);
}

Task<TileBase::ResultType> TrainWinView::ShowTrainView(Character& _character, int ticketCost) {
  gameObject().SetActive(true);
  price_ = ticketCost;
  _trainPriceText->SetText(Format("-{0}", ticketCost));
  _source = TaskCompletionSource<TileBase::ResultType>();
  _close->AddListener([this] {
    Clear();
    gameObject().SetActive(false);
    _source.SetResult(TileBase::ResultType::Null);
  });
  // The claim listener keeps this pointer, so the character must outlive the open dialog.
  Character* buyer = &_character;
  // Judged once, at opening: with a price of 5, money 4 looks unavailable and 5 does not. The
  // listener compares again at each tap.
  _claim->SetLooksUnavailable(buyer->Money() < ticketCost, kNotEnoughCoins);
  _claim->AddListener([this, buyer, ticketCost] {
    // Equal money is enough; with less the tap is ignored and the offer stays open.
    if (buyer->Money() < ticketCost) return;
    buyer->SetMoney(SaturatingSub(buyer->Money(), ticketCost));
    Clear();
    gameObject().SetActive(false);
    _source.SetResult(TileBase::ResultType::TrainWin);
  });
  return _source.GetTask();
}

// Without this, listeners would pile up over openings and one tap could charge twice.
void TrainWinView::Clear() {
  _claim->RemoveAllListeners();
  _close->RemoveAllListeners();
}

}  // namespace dt
