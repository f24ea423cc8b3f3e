#pragma once
// One look of the figure (a body or a hair), with what the shops need to sell it.

#include "platform/Component.h"
#include "platform/Image.h"

namespace dt {

class CharacterViewElement : public Component {
 public:
  const Sprite& Icon() const { return _icon; }
  int Price() const { return _price; }
  int AdditionalPower() const { return _additionalPower; }

  static void Describe(TypeBuilder<CharacterViewElement>& type);

  Sprite _icon;
  int _price = 0;
  int _additionalPower = 0;
};

}  // namespace dt
