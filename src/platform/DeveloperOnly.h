#pragma once
// Marks a developer control: without the developer mode its object is switched off as the
// scene wakes, so a player's tap can never reach it; with the mode on but hidden it works and
// is not drawn, and a player's press on it is dropped by the front ends (HidesPressAt) so that
// only an input script or the bot reaches it.

#include <glm/glm.hpp>

#include "platform/Component.h"

namespace dt {

class DeveloperOnly : public Component {
 public:
  void Awake() override;

  // True when a player's press at this reference point would land on a developer control that
  // is hidden (usable, not drawn: --hide-dev). The window and browser front ends drop such a
  // press, and the release that ends it, so nothing unseen answers a tap.
  [[nodiscard]] static bool HidesPressAt(glm::vec2 point);

  static void Describe(TypeBuilder<DeveloperOnly>&);
};

}  // namespace dt
