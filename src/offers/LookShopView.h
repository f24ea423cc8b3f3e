#pragma once
// What the two look shops share: a dialog that lists up to three looks of one kind as product
// rows made from a template, sells one of them (price paid, power added, look worn, power icon
// flown to the HUD) or closes without buying. The barbershop sells hair, the boutique outfits.

#include <vector>

#include "board/CharacterView.h"
#include "board/CharacterViewElement.h"
#include "dice/InGameView.h"
#include "offers/ProductElement.h"
#include "platform/Button.h"
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Task.h"
#include "platform/Transform.h"

namespace dt {

class Character;

class LookShopView : public Component {
 public:
  // Removes the close listener and the rows of this opening.
  void Clear();
  const std::vector<ProductElement*>& ProductElements() const { return _productElements; }

  template <class T>
  static void DescribeShop(TypeBuilder<T>& type) {
    type.Field("_productElementTemplate", &T::_productElementTemplate)
        .Field("_content", &T::_content)
        .Field("_closeButton", &T::_closeButton)
        .Field("_inGameView", &T::_inGameView);
  }

  Ref<ProductElement> _productElementTemplate;
  Ref<Transform> _content;
  Ref<Button> _closeButton;
  Ref<InGameView> _inGameView;

 protected:
  // Opens the shop with one row per offered look; completes on a purchase or on closing.
  [[nodiscard]] Task<> Show(Character& character);
  // The looks of this shop's kind on offer, and putting one on.
  [[nodiscard]] virtual std::vector<CharacterViewElement*> Offers(
      const CharacterView& view) const = 0;
  virtual void Wear(CharacterView& view, CharacterViewElement& look) const = 0;

 private:
  void OnProductClicked(CharacterViewElement& look);

  std::vector<ProductElement*> _productElements;
  TaskCompletionSource<> _source;
  Character* shopper_ = nullptr;
};

}  // namespace dt
