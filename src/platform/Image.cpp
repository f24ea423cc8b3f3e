/*
 * Registers the shared widget fields first, then the sprite, tied to the icon names.
 */
#include "platform/Image.h"

#include "platform/AssetNames.h"
#include "platform/TypeRegistry.h"

namespace dt {

void Image::Describe(TypeBuilder<Image>& type) {
  DescribeWidget(type);
  type.Field("_sprite", &Image::_sprite, IconNames());
}

}  // namespace dt
