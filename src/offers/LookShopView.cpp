#include "offers/LookShopView.h"

#include "board/Character.h"
#include "offers/NotEnoughCoins.h"
#include "platform/GameObject.h"
#include "platform/Saturating.h"
#include "platform/Scene.h"

namespace dt {

Task<> LookShopView::Show(Character& character) {
  gameObject().SetActive(true);
  _source = TaskCompletionSource<>();
  shopper_ = &character;
  _closeButton->AddListener([this] {
    Clear();
    gameObject().SetActive(false);
    _source.SetResult();
  });
  for (CharacterViewElement* look : Offers(character.GetCharacterView())) {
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

void LookShopView::Clear() {
  _closeButton->RemoveAllListeners();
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
  _inGameView->StartRoutine(_inGameView->FlyAtPower());
  Clear();
  gameObject().SetActive(false);
  _source.SetResult();
}

}  // namespace dt
