#pragma once
// Gives a screen-space object a second place (in its parent's reference pixels) and size for a
// window wider than it is tall: a dialog's part that sits below the panel on a phone held
// upright and beside it on one held sideways, where the grown panel leaves no room below; a
// button grown there to stay big enough for a finger on a phone held sideways.

#include <glm/glm.hpp>

#include "platform/Component.h"

namespace dt {

class LandscapePlace : public Component {
 public:
  void Awake() override;
  void OnEnable() override;
  void Update() override;

  // Moves the object to the place for the current screen bounds.
  void Apply();

  static void Describe(TypeBuilder<LandscapePlace>& type);

  glm::vec3 _landscapePosition{0};
  float _landscapeScale = 1;  // the object's scale there, and of all under it
  float _minAspect = 1;       // how much wider than tall a window must be for it

 private:
  glm::vec3 portraitPosition_{0}, portraitScale_{1};
  int appliedGeneration_ = -1;
  bool recorded_ = false;
};

}  // namespace dt
