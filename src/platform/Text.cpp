/*
 * Registers the labels' serialised names, each Describe calling DescribeWidget first; WorldText
 * lists the inherited text fields again because its Describe does not call Text's.
 */
#include "platform/Text.h"

#include "platform/TypeRegistry.h"

namespace dt {

void Text::Describe(TypeBuilder<Text>& type) {
  DescribeWidget(type);
  type.Field("_text", &Text::_text)
      .Field("_fontSize", &Text::_fontSize)
      .Field("_outline", &Text::_outline);
}

void WorldText::Describe(TypeBuilder<WorldText>& type) {
  DescribeWidget(type);
  type.Field("_text", &WorldText::_text)
      .Field("_fontSize", &WorldText::_fontSize)
      .Field("_outline", &WorldText::_outline)
      .Field("_badge", &WorldText::_badge);
}

}  // namespace dt
