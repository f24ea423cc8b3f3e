#pragma once
// A linked GLSL program from sources written in the subset shared by GLSL 3.30 core and
// GLSL ES 3.00; the version line is prepended to match the context.

#include <string>

#include "render/Gl.h"

namespace dt {

class ShaderProgram {
 public:
  ShaderProgram() = default;
  ~ShaderProgram();
  ShaderProgram(const ShaderProgram&) = delete;
  ShaderProgram& operator=(const ShaderProgram&) = delete;

  // Compiles and links; on failure returns false with the driver's message in error.
  [[nodiscard]] bool Build(const char* vertexSource, const char* fragmentSource, bool gles,
                           std::string* error);
  void Use() const { glUseProgram(program_); }
  [[nodiscard]] GLint Uniform(const char* name) const {
    return glGetUniformLocation(program_, name);
  }
  [[nodiscard]] GLuint Id() const { return program_; }

 private:
  GLuint program_ = 0;
};

}  // namespace dt
