/*
 * Binds a row to one look and turns buy clicks into the Clicked event carrying it.
 */
#include "offers/ProductElement.h"

#include "platform/Log.h"

namespace dt {

void ProductElement::Initialize(CharacterViewElement& characterViewElement) {
  _price->SetText(Format("{0}", characterViewElement.Price()));
  _icon->SetSprite(characterViewElement.Icon());
  _powerUpValue->SetText(Format("+{0}", characterViewElement.AdditionalPower()));
  _characterViewElement = &characterViewElement;
  // Each call adds another listener, so fill a row only once.
  _buyButton->AddListener([this] { Clicked.Raise(*_characterViewElement); });
}

}  // namespace dt
