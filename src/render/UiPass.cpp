/*
 * Uploads a UiBatch into streaming buffers and draws its runs in order, switching between a shape
 * program and a glyph program that share one vertex shader. Init builds the programs, looks up
 * their uniforms and records the vertex layout in a vertex array, so it has to succeed before
 * Draw. Draw copies the batch, sets the uniforms of both programs and the blend state, then issues
 * one draw call per run. Init, Draw and the destructor make GL calls, so the owning context must
 * be current for them.
 */
#include "render/UiPass.h"

#include <algorithm>
#include <cstddef>

#include "render/GlyphTexture.h"
#include "render/UiBatch.h"

namespace dt {
namespace {
// Moves a batch position by the origin and maps it from viewport pixels to clip space. With a
// viewport 1280 wide and an origin of 160, x = 480 gives 640 / 1280 * 2 - 1 = 0, the middle of the
// window.
const char* kVertex = R"(
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_local;
layout(location = 2) in vec2 a_half;
layout(location = 3) in vec4 a_params;
layout(location = 4) in vec2 a_uv;
layout(location = 5) in vec4 a_color;
uniform vec2 u_viewport;
uniform vec2 u_origin;
out vec2 v_local;
out vec2 v_half;
out vec4 v_params;
out vec2 v_uv;
out vec4 v_color;
void main() {
  v_local = a_local;
  v_half = a_half;
  v_params = a_params;
  v_uv = a_uv;
  v_color = a_color;
  gl_Position = vec4((a_position + u_origin) / u_viewport * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Shapes and glyphs have programs of their own: a software rasteriser runs every branch of a
// shader, so one program for both would sample the atlas for every pixel of every panel.
const char* kShapeFragment = R"(
in vec2 v_local;
in vec2 v_half;
in vec4 v_params;
in vec4 v_color;
out vec4 o_color;
void main() {
  // Signed distance to a rounded rectangle (or to a ring along its edge), in pixels.
  float radius = v_params.x;
  vec2 q = abs(v_local) - v_half + vec2(radius);
  float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - radius;
  float ring = v_params.y;
  d = ring > 0.0 ? abs(d + ring * 0.5) - ring * 0.5 : d;
  float soft = max(v_params.z, 0.8);
  // Flat pieces (the inside of big shapes, triangles) are solid.
  float alpha = v_params.w > 1.5 ? 1.0 : clamp(0.5 - d / soft, 0.0, 1.0);
  o_color = vec4(v_color.rgb, v_color.a * alpha);
}
)";

// The atlas's red channel is the glyph's coverage; it scales only alpha, so the text keeps its
// colour at soft edges.
const char* kGlyphFragment = R"(
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_atlas;
out vec4 o_color;
void main() {
  o_color = vec4(v_color.rgb, v_color.a * texture(u_atlas, v_uv).r);
}
)";
}  // namespace

UiPass::~UiPass() {
  // Names still 0 after a failed Init are ignored by glDeleteBuffers.
  GLuint buffers[] = {vertexBuffer_, indexBuffer_};
  glDeleteBuffers(2, buffers);
  if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool UiPass::Init(bool gles, std::string* error) {
  if (!ShaderProgram::BuildSharingVertex(kVertex, kShapeFragment, kGlyphFragment, gles, shapes_,
                                         glyphs_, error))
    return false;
  shapeViewport_ = shapes_.Uniform("u_viewport");
  glyphViewport_ = glyphs_.Uniform("u_viewport");
  shapeOrigin_ = shapes_.Uniform("u_origin");
  glyphOrigin_ = glyphs_.Uniform("u_origin");
  atlas_ = glyphs_.Uniform("u_atlas");
  glGenVertexArrays(1, &vao_);
  // Bound before the buffers because the index buffer binding is stored in the vertex array, as
  // are the attributes set below.
  glBindVertexArray(vao_);
  glGenBuffers(1, &vertexBuffer_);
  glGenBuffers(1, &indexBuffer_);
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
  const GLsizei stride = sizeof(UiVertex);
  auto attribute = [&](GLuint index, GLint size, GLenum type, GLboolean normalized,
                       std::size_t offset) {
    glEnableVertexAttribArray(index);
    // Records the buffer bound to GL_ARRAY_BUFFER at this moment, so vertexBuffer_ must already be
    // bound.
    glVertexAttribPointer(index, size, type, normalized, stride, reinterpret_cast<void*>(offset));
  };
  attribute(0, 2, GL_FLOAT, GL_FALSE, offsetof(UiVertex, position));
  attribute(1, 2, GL_FLOAT, GL_FALSE, offsetof(UiVertex, local));
  attribute(2, 2, GL_FLOAT, GL_FALSE, offsetof(UiVertex, half));
  attribute(3, 4, GL_FLOAT, GL_FALSE, offsetof(UiVertex, params));
  attribute(4, 2, GL_FLOAT, GL_FALSE, offsetof(UiVertex, uv));
  // Normalised: a colour byte of 255 reaches the shader as 1.0.
  attribute(5, 4, GL_UNSIGNED_BYTE, GL_TRUE, offsetof(UiVertex, color));
  glBindVertexArray(0);
  return true;
}

void UiPass::Draw(const UiBatch& batch, const GlyphTexture& glyphs, glm::ivec2 origin,
                  int viewportWidth, int viewportHeight) {
  if (batch.Indices().empty()) return;
  glBindVertexArray(vao_);
  const auto vertexBytes = static_cast<GLsizeiptr>(batch.Vertices().size() * sizeof(UiVertex));
  const auto indexBytes = static_cast<GLsizeiptr>(batch.Indices().size() * sizeof(std::uint32_t));
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  // Storage grows at least twofold and never shrinks, so reallocations become rare: with a
  // capacity of 1000 bytes, a need of 1100 allocates 2000 and a need of 5000 allocates 5000.
  if (vertexBytes > vertexCapacity_) {
    vertexCapacity_ = std::max<GLsizeiptr>(vertexBytes, vertexCapacity_ * 2);
    glBufferData(GL_ARRAY_BUFFER, vertexCapacity_, nullptr, GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, vertexBytes, batch.Vertices().data());
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
  if (indexBytes > indexCapacity_) {
    indexCapacity_ = std::max<GLsizeiptr>(indexBytes, indexCapacity_ * 2);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, indexCapacity_, nullptr, GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, indexBytes, batch.Indices().data());

  const auto w = static_cast<float>(viewportWidth), h = static_cast<float>(viewportHeight);
  shapes_.Use();
  const auto ox = static_cast<float>(origin.x), oy = static_cast<float>(origin.y);
  // Uniforms belong to the program in use, so both programs get their own copy before the runs are
  // drawn.
  glUniform2f(shapeViewport_, w, h);
  glUniform2f(shapeOrigin_, ox, oy);
  glyphs_.Use();
  glUniform2f(glyphViewport_, w, h);
  glUniform2f(glyphOrigin_, ox, oy);
  glUniform1i(atlas_, 0);
  glyphs.Bind(GL_TEXTURE0);
  // These states are left as set here; whatever draws next must set the ones it depends on.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha has its own source factor so that an opaque target stays opaque: half-transparent paint
  // over alpha 1 gives 0.5 + 0.5 = 1, where GL_SRC_ALPHA would give 0.25 + 0.5 = 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // Runs keep the painter's order: later runs lie on top.
  for (const UiBatch::Run& run : batch.Runs()) {
    (run.glyphs ? glyphs_ : shapes_).Use();
    // The offset into the index buffer counts bytes: a run starting at index 6 begins at byte 24.
    glDrawElements(
        GL_TRIANGLES, static_cast<GLsizei>(run.indexCount), GL_UNSIGNED_INT,
        reinterpret_cast<void*>(static_cast<std::size_t>(run.firstIndex) * sizeof(std::uint32_t)));
  }
  glBindVertexArray(0);
}

}  // namespace dt
