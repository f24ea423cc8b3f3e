#pragma once
// One row of a look shop: the look's icon, price and added power, and a buy button that tells
// the shop which look was chosen.

#include "board/CharacterViewElement.h"
#include "platform/Button.h"
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Image.h"
#include "platform/Ref.h"
#include "platform/Text.h"

namespace dt {

class ProductElement : public Component {
 public:
  // Fills the row from the look and starts listening to the buy button.
  void Initialize(CharacterViewElement& characterViewElement);

  static void Describe(TypeBuilder<ProductElement>& type);

  Ref<Text> _price;
  Ref<Image> _icon;
  Ref<Button> _buyButton;
  Ref<Text> _powerUpValue;
  Ref<CharacterViewElement> _characterViewElement;
  // Raised with the row's look at every click of the buy button.
  Event<CharacterViewElement&> Clicked;
};

}  // namespace dt
