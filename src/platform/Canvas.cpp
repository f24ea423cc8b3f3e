/*
 * Registers the canvas's sort order as a field for level data.
 */
#include "platform/Canvas.h"

#include "platform/TypeRegistry.h"

namespace dt {

void Canvas::Describe(TypeBuilder<Canvas>& type) {
  type.Field("_sortOrder", &Canvas::_sortOrder);
}

}  // namespace dt
