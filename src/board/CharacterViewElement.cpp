/*
 * Registers a look's icon, price and additional power as fields, the icon together with the list
 * from IconNames().
 */
#include "board/CharacterViewElement.h"

#include "platform/AssetNames.h"
#include "platform/TypeRegistry.h"

namespace dt {

void CharacterViewElement::Describe(TypeBuilder<CharacterViewElement>& type) {
  type.Field("_icon", &CharacterViewElement::_icon, IconNames())
      .Field("_price", &CharacterViewElement::_price)
      .Field("_additionalPower", &CharacterViewElement::_additionalPower);
}

}  // namespace dt
