/*
 * Puts the shown children in a column, in child order, without gaps for hidden ones.
 */
#include "offers/RowLayout.h"

#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/TypeRegistry.h"

namespace dt {

void RowLayout::Describe(TypeBuilder<RowLayout>& type) {
  type.Field("_spacing", &RowLayout::_spacing);
}

void RowLayout::Arrange() {
  int row = 0;
  for (Transform* child : transform().Children()) {
    const GameObject& object = child->gameObject();
    // With the second of three children hidden and a spacing of 160, the others sit at 0 and -160.
    if (!object.ActiveSelf() || object.IsDestroyed()) continue;
    child->SetLocalPosition({0.0f, -static_cast<float>(row) * _spacing, 0.0f});
    ++row;
  }
}

}  // namespace dt
