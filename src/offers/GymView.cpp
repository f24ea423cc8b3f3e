/*
 * Opens the gym dialog for one deal and returns a task that completes when the player pays or
 * closes. A paid click moves money and power first, then starts the icon flights, drops both
 * buttons' listeners, hides the dialog and completes the task.
 */
#include "offers/GymView.h"

#include "board/Character.h"
#include "offers/NotEnoughCoins.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Saturating.h"
#include "platform/TypeRegistry.h"

namespace dt {

void GymView::Describe(TypeBuilder<GymView>& type) {
  type.Field("_close", &GymView::_close)
      .Field("_claim", &GymView::_claim)
      .Field("_upgratePrice", &GymView::_upgratePrice)
      .Field("_prize", &GymView::_prize)
      .Field("_inGameView", &GymView::_inGameView);
}

Task<> GymView::ShowGym(Character& character, int powerPrize, int upgratePrice, Transform* payee) {
  gameObject().SetActive(true);
  // Kept for OfferChoices, which reports the price of this opening.
  price_ = upgratePrice;
  _prize->SetText(Format("+{0}", powerPrize));
  _upgratePrice->SetText(Format("-{0}", upgratePrice));
  _source = TaskCompletionSource<>();
  _close->AddListener([this] {
    Clear();
    gameObject().SetActive(false);
    _source.SetResult();
  });
  Character* buyer = &character;
  // This sets only the look, from the money held at opening; the click handler compares again with
  // the money held then.
  _claim->SetLooksUnavailable(buyer->Money() < upgratePrice, kNotEnoughCoins);
  // Looked up again at the click; with no payee the purchase still goes through and just no coins
  // fly.
  Ref<Transform> paidTo(payee);
  _claim->AddListener([this, buyer, powerPrize, upgratePrice, paidTo] {
    // Equal money is enough; with less the tap is ignored and the offer stays open.
    if (buyer->Money() < upgratePrice) return;
    buyer->SetMoney(SaturatingSub(buyer->Money(), upgratePrice));
    buyer->SetTotalPower(SaturatingAdd(buyer->TotalPower(), powerPrize));
    _inGameView->StartRoutine(_inGameView->FlyAtPower());
    if (Transform* to = paidTo.Get(); to && upgratePrice > 0)
      _inGameView->StartRoutine(_inGameView->FlyFromMoney(*to));
    Clear();
    gameObject().SetActive(false);
    _source.SetResult();
  });
  return _source.GetTask();
}

void GymView::Clear() {
  _claim->RemoveAllListeners();
  _close->RemoveAllListeners();
}

}  // namespace dt
