#pragma once
// The pointer of a tutorial hint: a picture beside the hint's bubble that bobs toward what the
// hint is about (the throw button, the left die), so the eye follows it there. Only looks: it
// moves its own object about its place in the level data and changes nothing else.

#include <glm/glm.hpp>

#include "platform/Component.h"

namespace dt {

class HintPointer : public Component {
 public:
  void Awake() override;
  void OnEnable() override;
  void Update() override;

  // Where the pointer is drawn this far into its bob: at its place, then out toward its
  // target by _distance and back, once every _period seconds.
  [[nodiscard]] glm::vec3 PlaceAt(float seconds) const;

  static void Describe(TypeBuilder<HintPointer>& type);

  // The way it points, in reference pixels (any length).
  glm::vec2 _direction{0, -1};
  float _distance = 12;
  float _period = 0.9f;

 private:
  glm::vec3 base_{0};
  float seconds_ = 0;
};

}  // namespace dt
