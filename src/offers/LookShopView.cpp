#include "offers/LookShopView.h"

#include <algorithm>
#include <numeric>

#include "board/Character.h"
#include "board/Landing.h"
#include "offers/NotEnoughCoins.h"
#include "platform/GameObject.h"
#include "platform/Saturating.h"
#include "platform/Scene.h"
#include "platform/Time.h"

namespace dt {

Task<> LookShopView::Show(Character& character, Transform* payee) {
  gameObject().SetActive(true);
  _source = TaskCompletionSource<>();
  shopper_ = &character;
  payee_ = payee;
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
  if (GameObject* frame = _fittingFrame.Get()) frame->SetActive(!offers_.empty());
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
  // The window moves with the dialog (upright or sideways), so the picture follows it.
  if (const Image* window = _fittingWindow.Get())
    shopper_->GetCharacterView().PlaceFitting(window->ScreenRect());
  const float open = std::max(0.0f, Time::UnscaledTime() - openedAt_);
  const auto turn = static_cast<std::size_t>(open / kTryOnSeconds) % offers_.size();
  if (offers_[turn] == triedOn_) return;
  triedOn_ = offers_[turn];
  TryOn(shopper_->GetCharacterView(), triedOn_);
}

std::vector<OfferDialogMark::Choice> LookShopView::OfferChoices() const {
  std::vector<Choice> choices;
  for (ProductElement* row : _productElements) {
    const CharacterViewElement* look = row ? row->_characterViewElement.Get() : nullptr;
    if (look && row->gameObject().ActiveInHierarchy())
      choices.push_back({row->_buyButton.Get(), look->Price()});
  }
  return choices;
}

void LookShopView::Clear() {
  _closeButton->RemoveAllListeners();
  offers_.clear();
  triedOn_ = nullptr;
  payee_ = nullptr;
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
  if (Transform* to = payee_.Get(); to && look.Price() > 0)
    _inGameView->StartRoutine(_inGameView->FlyFromMoney(*to));
  Clear();
  gameObject().SetActive(false);
  _source.SetResult();
}

void LookShopView::ModelPurchase(Landing& landing,
                                 const std::vector<Ref<CharacterViewElement>>* looks) {
  std::vector<const CharacterViewElement*> offered;
  if (looks)
    for (std::size_t i = 1; i < looks->size(); ++i)
      if (const CharacterViewElement* look = (*looks)[i].Get()) offered.push_back(look);
  const int n = static_cast<int>(offered.size());
  std::vector<bool> takes;
  for (const CharacterViewElement* look : offered) takes.push_back(landing.Offer(look->Price()));
  if (std::none_of(takes.begin(), takes.end(), [](bool t) { return t; })) {
    landing.Stay();
    return;
  }
  // Every ordered choice of the shown rows out of n is equally likely; count how often each
  // look is the first one taken (the last entry: none is).
  const int shown = std::min(n, 3);
  std::vector<int> order(static_cast<std::size_t>(n));
  std::iota(order.begin(), order.end(), 0);
  std::vector<int> bought(static_cast<std::size_t>(n) + 1, 0);
  int arrangements = 0;
  do {
    int first = n;
    for (int k = 0; k < shown && first == n; ++k)
      if (takes[static_cast<std::size_t>(order[static_cast<std::size_t>(k)])])
        first = order[static_cast<std::size_t>(k)];
    ++bought[static_cast<std::size_t>(first)];
    ++arrangements;
    std::reverse(order.begin() + shown, order.end());
  } while (std::next_permutation(order.begin(), order.end()));
  for (int i = 0; i <= n; ++i) {
    const double chance = static_cast<double>(bought[static_cast<std::size_t>(i)]) / arrangements;
    if (i == n) {
      landing.Stay(chance);
    } else {
      const CharacterViewElement& look = *offered[static_cast<std::size_t>(i)];
      landing.Continue(chance, landing.Power() + look.AdditionalPower(),
                       landing.Money() - look.Price());
    }
  }
}

}  // namespace dt
