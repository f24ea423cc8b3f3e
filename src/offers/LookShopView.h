#pragma once
// What the two look shops share: a dialog that lists up to three looks of one kind as product
// rows made from a template, sells one of them (price paid, power added, look worn, power icon
// flown to the HUD, the coins paid flown from the money counter to the shop) or closes without
// buying. The barbershop sells hair, the boutique outfits.

#include <vector>

#include "board/CharacterView.h"
#include "board/CharacterViewElement.h"
#include "common/OfferDialogMark.h"
#include "dice/InGameView.h"
#include "offers/ProductElement.h"
#include "platform/Button.h"
#include "platform/Component.h"
#include "platform/Image.h"
#include "platform/Ref.h"
#include "platform/Task.h"
#include "platform/Transform.h"

namespace dt {

class Character;
class Landing;

class LookShopView : public Component, public OfferDialogMark {
 public:
  // While the shop is open the figure tries on the looks on offer in turn, each for
  // kTryOnSeconds of real time (a preview window over the dialog shows it); the worn look comes
  // back when the shop closes without a purchase.
  static constexpr float kTryOnSeconds = 1.4f;
  void Update() override;
  // The look the figure has on now while the shop is open (null when it is closed).
  const CharacterViewElement* TriedOn() const { return triedOn_; }

  // Removes the close listener and the rows of this opening.
  void Clear();
  // Each row shown, bought at its look's price, or the shop closed.
  std::vector<Choice> OfferChoices() const override;
  Button* DeclineButton() const override { return _closeButton.Get(); }
  const std::vector<ProductElement*>& ProductElements() const { return _productElements; }

  // What a visit does, for the tools (Tile::Model of both shop tiles): up to three of the looks
  // not worn, in random order (the first of the list is worn until one is bought); the player
  // buys the first row they take, paying its price for its power.
  static void ModelPurchase(Landing& landing, const std::vector<Ref<CharacterViewElement>>* looks);

  template <class T>
  static void DescribeShop(TypeBuilder<T>& type) {
    type.Field("_productElementTemplate", &T::_productElementTemplate)
        .Field("_content", &T::_content)
        .Field("_closeButton", &T::_closeButton)
        .Field("_inGameView", &T::_inGameView)
        .Field("_fittingFrame", &T::_fittingFrame)
        .Field("_fittingWindow", &T::_fittingWindow);
  }

  Ref<ProductElement> _productElementTemplate;
  Ref<Transform> _content;
  Ref<Button> _closeButton;
  Ref<InGameView> _inGameView;
  // The frame of the dialog's fitting window, shown while the figure tries looks on, and the
  // window inside it where the picture of the figure goes (none: the fitting view keeps the
  // place its camera gives).
  Ref<GameObject> _fittingFrame;
  Ref<Image> _fittingWindow;

 protected:
  // Opens the shop with one row per offered look; completes on a purchase or on closing. The
  // coins paid fly to payee (the shop's tile); without one none fly.
  [[nodiscard]] Task<> Show(Character& character, Transform* payee);
  // The looks of this shop's kind on offer, and putting one on.
  [[nodiscard]] virtual std::vector<CharacterViewElement*> Offers(
      const CharacterView& view) const = 0;
  virtual void Wear(CharacterView& view, CharacterViewElement& look) const = 0;
  // Shows a look on the figure without making it the worn one; null shows the worn one again.
  virtual void TryOn(CharacterView& view, const CharacterViewElement* look) const = 0;

 private:
  void OnProductClicked(CharacterViewElement& look);

  std::vector<ProductElement*> _productElements;
  TaskCompletionSource<> _source;
  Character* shopper_ = nullptr;
  Ref<Transform> payee_;
  std::vector<CharacterViewElement*> offers_;
  const CharacterViewElement* triedOn_ = nullptr;
  float openedAt_ = 0;
};

}  // namespace dt
