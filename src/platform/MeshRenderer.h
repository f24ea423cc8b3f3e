#pragma once
// What the renderer draws for an object: a named mesh from the game's mesh library (made in
// code) in a colour. Objects without one are invisible (points, groups).

#include <glm/glm.hpp>
#include <string>

#include "platform/Component.h"

namespace dt {

class MeshRenderer : public Component {
 public:
  static void Describe(TypeBuilder<MeshRenderer>& type);

  std::string _mesh = "cube";
  glm::vec4 _color{1, 1, 1, 1};
  bool _shadow = false;  // a soft blob shadow under the object
};

}  // namespace dt
