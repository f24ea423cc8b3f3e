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
  // Two programs with one vertex shader, compiled once for both.
  [[nodiscard]] static bool BuildSharingVertex(const char* vertexSource, const char* fragmentA,
                                               const char* fragmentB, bool gles, ShaderProgram& a,
                                               ShaderProgram& b, std::string* error);
  // Keeps the sources (which must outlive the program) to be built when first needed: a
  // software rasteriser pays for every program it compiles, and the first frame needs few.
  void Defer(const char* vertexSource, const char* fragmentSource, bool gles);
  // Builds a deferred program unless it is built; false when it cannot be (the driver's message
  // is logged once).
  [[nodiscard]] bool Ensure();
  [[nodiscard]] bool Built() const { return program_ != 0; }
  // Programs this process has compiled and linked.
  [[nodiscard]] static int BuildsMade();
  void Use() const { glUseProgram(program_); }
  [[nodiscard]] GLint Uniform(const char* name) const {
    return glGetUniformLocation(program_, name);
  }
  [[nodiscard]] GLuint Id() const { return program_; }

 private:
  // Compiles the fragment shader and links it with the compiled vertex shader.
  bool Link(GLuint vertexShader, const char* fragmentSource, bool gles, std::string* error);

  GLuint program_ = 0;
  const char* deferredVertex_ = nullptr;
  const char* deferredFragment_ = nullptr;
  bool deferredGles_ = false;
  bool failed_ = false;
};

}  // namespace dt
