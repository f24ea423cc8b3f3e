#include "render/SkyPass.h"

#include <glm/gtc/type_ptr.hpp>

namespace dt {
namespace {
// One triangle that covers the screen at the far plane, made from the vertex id (no buffer
// needed). Drawn after the opaque meshes, the depth test leaves only the uncovered sky to shade.
const char* kVertex = R"(
out float v_height;
void main() {
  vec2 p = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1));
  v_height = p.y * 0.5 + 0.5;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";
const char* kFragment = R"(
in float v_height;
uniform vec3 u_top;
uniform vec3 u_bottom;
out vec4 o_color;
void main() {
  o_color = vec4(mix(u_bottom, u_top, clamp(v_height, 0.0, 1.0)), 1.0);
}
)";
}  // namespace

SkyPass::~SkyPass() {
  if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool SkyPass::Init(bool gles, std::string* error) {
  if (!program_.Build(kVertex, kFragment, gles, error)) return false;
  top_ = program_.Uniform("u_top");
  bottom_ = program_.Uniform("u_bottom");
  glGenVertexArrays(1, &vao_);
  return true;
}

void SkyPass::Draw(glm::vec3 background) {
  const glm::vec3 top = background * glm::vec3(0.78f, 0.86f, 0.96f);
  const glm::vec3 bottom = glm::mix(background, glm::vec3(1.0f), 0.4f);
  program_.Use();
  glUniform3fv(top_, 1, glm::value_ptr(top));
  glUniform3fv(bottom_, 1, glm::value_ptr(bottom));
  glBindVertexArray(vao_);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_FALSE);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
}

}  // namespace dt
