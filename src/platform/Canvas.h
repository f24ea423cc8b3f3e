#pragma once
// Marks the root of a screen-space user interface: the world x and y of everything under it
// are pixels of the portrait reference screen (720x1280, origin bottom left).

#include "platform/Component.h"

namespace dt {

class Canvas : public Component {
 public:
  static void Describe(TypeBuilder<Canvas>& type);
  int _sortOrder = 0;  // higher draws on top and takes pointer presses first
};

}  // namespace dt
