#pragma once
// An image showing a sprite (a picture by name, drawn by the renderer).

#include <string>

#include "platform/Widget.h"

namespace dt {

using Sprite = std::string;

class Image : public Widget {
 public:
  const Sprite& GetSprite() const { return _sprite; }
  void SetSprite(Sprite sprite) { _sprite = std::move(sprite); }

  static void Describe(TypeBuilder<Image>& type);

  Sprite _sprite;
};

}  // namespace dt
