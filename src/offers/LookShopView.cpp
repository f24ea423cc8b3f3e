#include "offers/LookShopView.h"

#include <algorithm>

#include "board/Character.h"
#include "offers/NotEnoughCoins.h"
#include "platform/GameObject.h"
#include "platform/Saturating.h"
#include "platform/Scene.h"
#include "platform/Time.h"

namespace dt {

Task<> LookShopView::Show(Character& character) {
  gameObject().SetActive(true);
  _source = TaskCompletionSource<>();
  shopper_ = &character;
  _closeButton->AddListener([this] {
    if (shopper_) TryOn(shopper_->GetCharacterView(), nullptr);
    if (shopper_) shopper_->GetCharacterView().ShowFitting(false);
    Clear();
    gameObject().SetActive(false);
    _source.SetResult();
  });
  offers_ = Offers(character.GetCharacterView());
  // The fitting view shows the figure trying the looks on only when there is one to try.
  character.GetCharacterView().ShowFitting(!offers_.empty());
  openedAt_ = Time::UnscaledTime();
  triedOn_ = nullptr;
  Update();
  for (CharacterViewElement* look : offers_) {
    // The template is an inactive object of the scene; its copies are shown.
    GameObject& copy = scene().Instantiate(_productElementTemplate->gameObject(), &*_content);
    copy.SetActive(true);
    ProductElement* row = copy.GetComponent<ProductElement>();
    row->Initialize(*look);
    // Too dear looks so; a tap on it still reaches the shop, which ignores it.
    row->_buyButton->SetLooksUnavailable(character.Money() < look->Price(), kNotEnoughCoins);
    _productElements.push_back(row);
    row->Clicked.Subscribe(this, &LookShopView::OnProductClicked);
  }
  return _source.GetTask();
}

void LookShopView::Update() {
  if (!shopper_ || offers_.empty()) return;
  const float open = std::max(0.0f, Time::UnscaledTime() - openedAt_);
  const auto turn = static_cast<std::size_t>(open / kTryOnSeconds) % offers_.size();
  if (offers_[turn] == triedOn_) return;
  triedOn_ = offers_[turn];
  TryOn(shopper_->GetCharacterView(), triedOn_);
}

void LookShopView::Clear() {
  _closeButton->RemoveAllListeners();
  offers_.clear();
  triedOn_ = nullptr;
  for (ProductElement* row : _productElements) {
    // The row lingers until the end of the frame; it must not sell anything meanwhile.
    row->Clicked.Unsubscribe(this, &LookShopView::OnProductClicked);
    scene().Destroy(row->gameObject());
  }
  _productElements.clear();
}

void LookShopView::OnProductClicked(CharacterViewElement& look) {
  Character& character = *shopper_;
  // Equal money is enough; with less the tap is ignored and the shop stays open.
  if (character.Money() < look.Price()) return;
  character.SetMoney(SaturatingSub(character.Money(), look.Price()));
  character.SetTotalPower(SaturatingAdd(character.TotalPower(), look.AdditionalPower()));
  Wear(character.GetCharacterView(), look);
  character.GetCharacterView().ShowFitting(false);
  _inGameView->StartRoutine(_inGameView->FlyAtPower());
  Clear();
  gameObject().SetActive(false);
  _source.SetResult();
}

}  // namespace dt
