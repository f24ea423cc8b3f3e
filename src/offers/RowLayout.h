#pragma once
// Stacks the shown children of its object from the top down, a fixed number of reference
// pixels apart, so the rows a shop makes for each opening do not lie on top of one another.

#include "platform/Component.h"

namespace dt {

class RowLayout : public Component {
 public:
  void LateUpdate() override { Arrange(); }
  // Child i of the shown ones goes to (0, -i x _spacing) in the object's own space.
  void Arrange();

  static void Describe(TypeBuilder<RowLayout>& type);

  float _spacing = 160.0f;
};

}  // namespace dt
