/*
 * Registers the text and the placeholder as fields that level files set by name.
 */
#include "platform/InputField.h"

#include "platform/TypeRegistry.h"

namespace dt {

void InputField::Describe(TypeBuilder<InputField>& type) {
  DescribeWidget(type);
  type.Field("_text", &InputField::_text).Field("_placeholder", &InputField::_placeholder);
}

}  // namespace dt
