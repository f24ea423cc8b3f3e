/*
 * Fills one shop row from a look and passes each click of its buy button on as an event, leaving
 * the sale to the subscriber.
 */
#include "offers/ProductElement.h"

#include "platform/Log.h"
#include "platform/TypeRegistry.h"

namespace dt {

void ProductElement::Describe(TypeBuilder<ProductElement>& type) {
  type.Field("_price", &ProductElement::_price)
      .Field("_icon", &ProductElement::_icon)
      .Field("_buyButton", &ProductElement::_buyButton)
      .Field("_powerUpValue", &ProductElement::_powerUpValue);
}

void ProductElement::Initialize(CharacterViewElement& characterViewElement) {
  _price->SetText(Format("{0}", characterViewElement.Price()));
  _icon->SetSprite(characterViewElement.Icon());
  _powerUpValue->SetText(Format("+{0}", characterViewElement.AdditionalPower()));
  // The click handler reads the look from this field when it runs, not from the argument.
  _characterViewElement = &characterViewElement;
  _buyButton->AddListener([this] { Clicked.Raise(*_characterViewElement); });
}

}  // namespace dt
