/*
 * Compiles and links GLSL programs, at once or on first use. Build and BuildSharingVertex compile
 * the vertex shader and pass it to Link, which adds the fragment shader and sets program_. Defer
 * only notes the sources, and Ensure builds from them when the program is first needed. All of it
 * except Defer and BuildsMade calls GL and needs a current context.
 */
#include "render/ShaderProgram.h"

#include <atomic>
#include <vector>

#include "platform/Log.h"

namespace dt {
namespace {
std::atomic<int> buildsMade{0};

GLuint Compile(GLenum kind, const char* source, bool gles, std::string* error) {
  // The version line must come before any other code, so the sources passed in must not carry one
  // of their own.
  const char* header =
      gles ? "#version 300 es\nprecision highp float;\nprecision mediump sampler2D;\n"
           : "#version 330 core\n";
  const char* sources[] = {header, source};
  GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 2, sources, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // The extra zero byte keeps the text terminated even when the driver reports a length of 0.
    std::vector<char> log(static_cast<std::size_t>(length) + 1);
    glGetShaderInfoLog(shader, length, nullptr, log.data());
    if (error)
      *error =
          std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log.data();
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}
}  // namespace

ShaderProgram::~ShaderProgram() {
  if (program_) glDeleteProgram(program_);
}

bool ShaderProgram::Build(const char* vertexSource, const char* fragmentSource, bool gles,
                          std::string* error) {
  GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, gles, error);
  if (!vs) return false;
  const bool linked = Link(vs, fragmentSource, gles, error);
  glDeleteShader(vs);
  return linked;
}

bool ShaderProgram::BuildSharingVertex(const char* vertexSource, const char* fragmentA,
                                       const char* fragmentB, bool gles, ShaderProgram& a,
                                       ShaderProgram& b, std::string* error) {
  GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, gles, error);
  if (!vs) return false;
  // If a fails, b is not tried; if b fails, a keeps its finished program although the result is
  // false.
  const bool linked = a.Link(vs, fragmentA, gles, error) && b.Link(vs, fragmentB, gles, error);
  glDeleteShader(vs);
  return linked;
}

bool ShaderProgram::Link(GLuint vertexShader, const char* fragmentSource, bool gles,
                         std::string* error) {
  // Counts attempts, failed ones too. A vertex shader that does not compile never gets this far
  // and is not counted.
  ++buildsMade;
  GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSource, gles, error);
  if (!fs) return false;
  program_ = glCreateProgram();
  glAttachShader(program_, vertexShader);
  glAttachShader(program_, fs);
  glLinkProgram(program_);
  // The vertex shader is the caller's and may serve another program, so it is only detached. The
  // fragment shader stays attached and is freed along with the program.
  glDetachShader(program_, vertexShader);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program_, GL_LINK_STATUS, &ok);
  if (!ok) {
    GLint length = 0;
    glGetProgramiv(program_, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> log(static_cast<std::size_t>(length) + 1);
    glGetProgramInfoLog(program_, length, nullptr, log.data());
    if (error) *error = std::string("shader link: ") + log.data();
    glDeleteProgram(program_);
    program_ = 0;
    return false;
  }
  return true;
}

void ShaderProgram::Defer(const char* vertexSource, const char* fragmentSource, bool gles) {
  // Only the pointers are kept, so the texts must live until Ensure has used them.
  deferredVertex_ = vertexSource;
  deferredFragment_ = fragmentSource;
  deferredGles_ = gles;
}

bool ShaderProgram::Ensure() {
  if (program_) return true;
  if (failed_ || !deferredVertex_) return false;
  std::string error;
  if (Build(deferredVertex_, deferredFragment_, deferredGles_, &error)) return true;
  // Makes later calls return false at once, so a broken shader is neither recompiled nor logged
  // again in following frames.
  failed_ = true;
  Log::Warning("cannot build a shader program (" + error + "); what it draws is left out");
  return false;
}

int ShaderProgram::BuildsMade() {
  return buildsMade;
}

}  // namespace dt
