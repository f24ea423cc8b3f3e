#pragma once
// Marks a developer control: without the developer mode its object is switched off as the
// scene wakes, so a player's tap can never reach it; with the mode on but hidden it works and
// is not drawn.

#include "platform/Component.h"
#include "platform/TypeRegistry.h"

namespace dt {

class DeveloperOnly : public Component {
 public:
  void Awake() override;

  static void Describe(TypeBuilder<DeveloperOnly>&) {}
};

}  // namespace dt
