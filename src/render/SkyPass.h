#pragma once
// Fills the view with the sky: the camera's background colour, deeper at the top of the screen
// and paler toward the bottom.

#include <epoxy/gl.h>
#include <glm/glm.hpp>

#include <string>

#include "render/ShaderProgram.h"

namespace dt {

class SkyPass {
 public:
  SkyPass() = default;
  ~SkyPass();
  SkyPass(const SkyPass&) = delete;
  SkyPass& operator=(const SkyPass&) = delete;

  [[nodiscard]] bool Init(bool gles, std::string* error);
  void Draw(glm::vec3 background);

 private:
  ShaderProgram program_;
  GLuint vao_ = 0;
  GLint top_ = -1, bottom_ = -1;
};

}  // namespace dt
