/*
 * Draws lists of mesh items with hardware instancing, opaque ones and see-through ones in separate
 * calls. Each draw filters and culls the items into order_, sorts that, cuts it into runs_ that
 * share a mesh and a winding, then packs one instance record per object and issues one draw call
 * per run. order_, runs_ and instances_ are scratch storage refilled by both draws, and order_
 * points into the caller's vector, which must stay unchanged until the draw returns. Init must
 * come first, because it sets the library pointer and the vertex array the draws rely on.
 */
#include "render/MeshPass.h"

#include <algorithm>
#include <cstddef>
#include <glm/gtc/type_ptr.hpp>

#include "render/MeshLibrary.h"

namespace dt {
namespace {
// Lighting is worked out per vertex: the shapes are low-poly toys, and a fragment shader that
// only blends colours keeps software rasterisers fast.
const char* kVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 a_color;
// The object's world matrix as its three rows (the fourth is always 0 0 0 1).
layout(location = 3) in vec4 i_row0;
layout(location = 4) in vec4 i_row1;
layout(location = 5) in vec4 i_row2;
layout(location = 6) in vec4 i_color;
uniform mat4 u_viewProjection;
uniform vec3 u_sunDirection;
uniform vec3 u_sunColor;
uniform vec3 u_skyColor;
uniform vec3 u_groundColor;
uniform vec3 u_cameraPosition;
uniform vec3 u_fogColor;
uniform vec2 u_fog;
out vec4 v_color;
void main() {
  vec4 p = vec4(a_position, 1.0);
  vec3 world = vec3(dot(i_row0, p), dot(i_row1, p), dot(i_row2, p));
  // Normals take the inverse transpose, which keeps them true under uneven scaling: the cofactor
  // matrix of the linear part, turned by the sign of its determinant where the object is
  // mirrored. Working it out here costs less than sending a normal matrix with every instance.
  vec3 c0 = vec3(i_row0.x, i_row1.x, i_row2.x);
  vec3 c1 = vec3(i_row0.y, i_row1.y, i_row2.y);
  vec3 c2 = vec3(i_row0.z, i_row1.z, i_row2.z);
  vec3 c12 = cross(c1, c2);
  vec3 n = mat3(c12, cross(c2, c0), cross(c0, c1)) * a_normal;
  n = normalize(dot(c0, c12) < 0.0 ? -n : n);
  // The vertex alpha says how much the object's colour tints this vertex.
  vec3 base = a_color.rgb * mix(vec3(1.0), i_color.rgb, a_color.a);
  vec3 toEye = u_cameraPosition - world;
  float distance = length(toEye);
  toEye /= max(distance, 0.0001);
  vec3 ambient = mix(u_groundColor, u_skyColor, 0.5 + 0.5 * n.y);
  // Wrapped diffuse keeps the shading soft, as under a bright sky.
  float diffuse = clamp((dot(n, u_sunDirection) + 0.25) / 1.25, 0.0, 1.0);
  float edge = 1.0 - max(dot(n, toEye), 0.0);
  vec3 color = base * (ambient + u_sunColor * diffuse) + u_skyColor * (edge * edge * edge * 0.18);
  float fog = clamp((distance - u_fog.x) / max(u_fog.y - u_fog.x, 0.001), 0.0, 1.0);
  v_color = vec4(mix(color, u_fogColor, fog * fog), i_color.a);
  gl_Position = u_viewProjection * vec4(world, 1.0);
}
)";

const char* kFragment = R"(
in vec4 v_color;
out vec4 o_color;
void main() {
  o_color = v_color;
}
)";
}  // namespace

// Needs the GL context still current. glDeleteBuffers ignores names that are zero, so the buffers
// need no check of their own.
MeshPass::~MeshPass() {
  GLuint buffers[] = {vertexBuffer_, indexBuffer_, instanceBuffer_};
  glDeleteBuffers(3, buffers);
  if (vao_) glDeleteVertexArrays(1, &vao_);
}

// Keeps a pointer to the library, which must outlive this pass. The shaders are only handed over
// here; PrepareProgram looks up the uniforms once the program is ready.
void MeshPass::Init(const MeshLibrary& library, bool gles) {
  library_ = &library;
  program_.Defer(kVertex, kFragment, gles);

  glGenVertexArrays(1, &vao_);
  glBindVertexArray(vao_);
  glGenBuffers(1, &vertexBuffer_);
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  const auto& vertices = library.Vertices();
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(MeshVertex)),
               vertices.data(), GL_STATIC_DRAW);
  const GLsizei stride = sizeof(MeshVertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(MeshVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
  glEnableVertexAttribArray(2);
  // GL_TRUE scales the bytes from 0..255 to 0..1, so an alpha of 255 reaches the shader's mix as 1
  // and tints fully, while 51 arrives as 0.2.
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                        reinterpret_cast<void*>(offsetof(MeshVertex, color)));
  glGenBuffers(1, &indexBuffer_);
  // The index buffer binding is stored in the vertex array, so this has to happen while vao_ is
  // bound; the draws then get it back by binding vao_ alone.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
  const auto& indices = library.Indices();
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(),
               GL_STATIC_DRAW);

  glGenBuffers(1, &instanceBuffer_);
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  for (GLuint column = 0; column < kInstanceColumns; ++column) {
    glEnableVertexAttribArray(kFirstInstanceAttribute + column);
    // A divisor of 1 steps these attributes once per instance instead of once per vertex.
    glVertexAttribDivisor(kFirstInstanceAttribute + column, 1);
  }
  // Attribute pointers capture the buffer bound to GL_ARRAY_BUFFER at this moment, so
  // instanceBuffer_ must be the one bound. It has no storage yet; Submit allocates that.
  PointInstancesAt(0);
  glBindVertexArray(0);
}

// False means the program cannot be used yet, and the caller skips its draw. The uniform locations
// are fetched in the call where Ensure succeeds.
bool MeshPass::PrepareProgram() {
  if (program_.Built()) return true;
  if (!program_.Ensure()) return false;
  viewProjection_ = program_.Uniform("u_viewProjection");
  sunDirection_ = program_.Uniform("u_sunDirection");
  sunColor_ = program_.Uniform("u_sunColor");
  skyColor_ = program_.Uniform("u_skyColor");
  groundColor_ = program_.Uniform("u_groundColor");
  cameraPosition_ = program_.Uniform("u_cameraPosition");
  fogColor_ = program_.Uniform("u_fogColor");
  fog_ = program_.Uniform("u_fog");
  return true;
}

bool MeshPass::Begin(const View& view, const Lighting& light) {
  if (!PrepareProgram()) return false;
  // glUniform calls write to the program in use, so this must precede them.
  program_.Use();
  glUniformMatrix4fv(viewProjection_, 1, GL_FALSE, glm::value_ptr(view.viewProjection));
  glUniform3fv(sunDirection_, 1, glm::value_ptr(light.sunDirection));
  glUniform3fv(sunColor_, 1, glm::value_ptr(light.sunColor));
  glUniform3fv(skyColor_, 1, glm::value_ptr(light.skyColor));
  glUniform3fv(groundColor_, 1, glm::value_ptr(light.groundColor));
  glUniform3fv(cameraPosition_, 1, glm::value_ptr(view.cameraPosition));
  glUniform3fv(fogColor_, 1, glm::value_ptr(light.fogColor));
  glUniform2f(fog_, light.fogStart, light.fogEnd);
  glBindVertexArray(vao_);
  return true;
}

void MeshPass::PointInstancesAt(std::size_t first) {
  for (GLuint column = 0; column < kInstanceColumns; ++column) {
    // Skips whole records to the run's first instance, then whole vec4s to the column. With a
    // 64-byte Instance, first = 3 and column = 2 give 3 * 64 + 2 * 16 = 224.
    const std::size_t offset = first * sizeof(Instance) + sizeof(glm::vec4) * column;
    glVertexAttribPointer(kFirstInstanceAttribute + column, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          reinterpret_cast<void*>(offset));
  }
}

namespace {
// An object whose bounding sphere spans fewer pixels in radius than this is drawn with the far
// copy of its mesh. Chosen by looking: up to here a figure, a building or a tile looks the same
// either way in a still (a tile's rounded rim turns into a bevel of two or three pixels).
constexpr float kFarCopyBelowPixels = 55;

// The six planes of the view volume (inward facing) of a view-projection matrix.
void FrustumPlanes(const glm::mat4& m, glm::vec4 planes[6]) {
  // glm stores columns, so after transposing t[i] is row i of the matrix. A point is inside when
  // -w <= x <= w, and likewise for y and z; x >= -w becomes dot(row3 + row0, p) >= 0, the first
  // plane.
  const glm::mat4 t = glm::transpose(m);
  planes[0] = t[3] + t[0];
  planes[1] = t[3] - t[0];
  planes[2] = t[3] + t[1];
  planes[3] = t[3] - t[1];
  planes[4] = t[3] + t[2];
  planes[5] = t[3] - t[2];
  // With unit normals the plane equation gives a distance in world units, which Collect can
  // compare with a radius.
  for (int i = 0; i < 6; ++i) planes[i] /= glm::length(glm::vec3(planes[i]));
}
}  // namespace

void MeshPass::Collect(const std::vector<MeshItem>& items, const View& view, bool transparent) {
  glm::vec4 planes[6];
  FrustumPlanes(view.viewProjection, planes);
  order_.clear();
  for (const MeshItem& item : items) {
    // An alpha of 0.999 or more counts as opaque. Items at zero or below are drawn by neither
    // pass.
    const bool seeThrough = item.color.w < 0.999f;
    if (seeThrough != transparent || item.color.w <= 0) continue;
    const MeshLibrary::Mesh& shape = library_->Get(item.mesh);
    // A bounding sphere from the mesh's box, grown by the largest axis scale.
    const glm::vec3 centre =
        glm::vec3(item.world * glm::vec4((shape.boundsMin + shape.boundsMax) * 0.5f, 1));
    const float scale =
        std::max({glm::length(glm::vec3(item.world[0])), glm::length(glm::vec3(item.world[1])),
                  glm::length(glm::vec3(item.world[2]))});
    const float radius = glm::length(shape.boundsMax - shape.boundsMin) * 0.5f * scale;
    bool visible = true;
    // Drops a sphere only when it lies wholly outside one plane. One just past a corner of the
    // view may still pass, which costs a draw but never loses a visible object.
    for (int i = 0; i < 6 && visible; ++i)
      visible = glm::dot(glm::vec3(planes[i]), centre) + planes[i].w >= -radius;
    if (!visible) continue;
    const int mirrored = glm::determinant(glm::mat3(item.world)) < 0 ? 1 : 0;
    const float depth = (view.viewProjection * glm::vec4(centre, 1)).w;
    // Compares radius * pixels / depth with the limit without dividing, so a zero depth does no
    // harm and a centre behind the camera keeps the full mesh. With radius 0.5 and 1000 pixels per
    // unit, 500 < 55 * 10 picks the far copy at depth 10, but 500 < 55 * 9 fails at depth 9.
    const bool small = radius * view.pixelsPerUnitAtOne < kFarCopyBelowPixels * depth;
    // The chosen id is also the key for the runs, so full and far copies of one mesh land in
    // different draw calls.
    const int mesh = small && shape.far >= 0 ? shape.far : item.mesh;
    order_.push_back({depth, mirrored, mesh, &item});
  }
}

void MeshPass::DrawOpaque(const std::vector<MeshItem>& items, const View& view,
                          const Lighting& light) {
  // Both draws reset these counters, so they describe the latest draw alone.
  drawCalls_ = 0;
  triangles_ = 0;
  Collect(items, view, false);
  if (order_.empty()) return;
  // Runs of one mesh, each front to back, and the runs in the order of their nearest object:
  // near things first lets the depth test skip the hidden parts of far ones.
  std::sort(order_.begin(), order_.end(), [](const Keyed& a, const Keyed& b) {
    if (a.mesh != b.mesh) return a.mesh < b.mesh;
    if (a.mirrored != b.mirrored) return a.mirrored < b.mirrored;
    return a.depth < b.depth;
  });
  runs_.clear();
  for (std::size_t i = 0; i < order_.size(); ++i) {
    // Meshes 4, 4, 7 give the runs [0, 2) and [2, 3). Depth ascends inside a run here, so its
    // first entry is the nearest.
    if (i == 0 || order_[i].mesh != order_[i - 1].mesh ||
        order_[i].mirrored != order_[i - 1].mirrored)
      runs_.push_back({i, i, order_[i].depth});
    runs_.back().end = i + 1;
  }
  // Only the runs move; their ranges still index order_, which must not be sorted again before
  // Submit.
  std::sort(runs_.begin(), runs_.end(),
            [](const Run& a, const Run& b) { return a.nearest < b.nearest; });
  if (!Begin(view, light)) return;
  glEnable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  Submit(flushHalfway_);
}

void MeshPass::DrawTransparent(const std::vector<MeshItem>& items, const View& view,
                               const Lighting& light) {
  drawCalls_ = 0;
  triangles_ = 0;
  Collect(items, view, true);
  if (order_.empty()) return;
  // Blending needs the farthest first, so the mesh is no sort key here.
  std::sort(order_.begin(), order_.end(),
            [](const Keyed& a, const Keyed& b) { return a.depth > b.depth; });
  // Back to front, merging neighbours that share a mesh.
  runs_.clear();
  // Meshes A, A, B, A stay three runs: joining the last A to the first two would draw it before B,
  // which lies behind it.
  for (std::size_t i = 0; i < order_.size(); ++i) {
    if (i == 0 || order_[i].mesh != order_[i - 1].mesh ||
        order_[i].mirrored != order_[i - 1].mirrored)
      runs_.push_back({i, i, order_[i].depth});
    runs_.back().end = i + 1;
  }
  if (!Begin(view, light)) return;
  glEnable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // Without depth writes, a see-through surface cannot hide another drawn after it, while the
  // depth test can still hide it behind opaque things.
  glDepthMask(GL_FALSE);
  Submit(false);
  // Restored because the mask also governs depth clears, which would otherwise do nothing.
  glDepthMask(GL_TRUE);
}

void MeshPass::Submit(bool flushHalfway) {
  instances_.clear();
  for (const Run& run : runs_) {
    for (std::size_t i = run.begin; i < run.end; ++i) {
      const MeshItem& item = *order_[i].item;
      // Turns the matrix's rows into columns that can be copied out. The fourth row is dropped, so
      // world must be affine.
      const glm::mat4 rows = glm::transpose(item.world);
      instances_.push_back({rows[0], rows[1], rows[2], item.color});
    }
  }
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  const auto bytes = static_cast<GLsizeiptr>(instances_.size() * sizeof(Instance));
  // Growing at least doubles the store, so slowly rising counts rarely reallocate: with 640 bytes
  // held, 700 needed gives 1280. The old contents are lost, but the upload below refills what this
  // draw uses.
  if (bytes > instanceCapacity_) {
    instanceCapacity_ = std::max<GLsizeiptr>(bytes, instanceCapacity_ * 2);
    glBufferData(GL_ARRAY_BUFFER, instanceCapacity_, nullptr, GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, instances_.data());

  std::size_t flushAt = 0;
  // Half of the triangles to be drawn. Four objects of 100 and one of 200 make 600, so the flush
  // comes after the run that reaches 300.
  if (flushHalfway) {
    for (const Run& run : runs_)
      flushAt += library_->Get(order_[run.begin].mesh).indexCount / 3 * (run.end - run.begin);
    flushAt /= 2;
  }
  std::size_t first = 0;
  for (const Run& run : runs_) {
    const Keyed& head = order_[run.begin];
    const MeshLibrary::Mesh& mesh = library_->Get(head.mesh);
    // The view mirrors z, so outward faces wind clockwise on screen; mirrored objects flip it
    // again.
    glFrontFace(head.mirrored ? GL_CCW : GL_CW);
    // Point the instance attributes at this run's first instance (there is no base instance in
    // GLES 3.0).
    PointInstancesAt(first);
    const auto count = static_cast<GLsizei>(run.end - run.begin);
    // The library has already added each mesh's vertex base to its indices, so only a byte offset
    // into the index buffer is needed.
    glDrawElementsInstanced(
        GL_TRIANGLES, static_cast<GLsizei>(mesh.indexCount), GL_UNSIGNED_INT,
        reinterpret_cast<void*>(static_cast<std::size_t>(mesh.firstIndex) * sizeof(std::uint32_t)),
        count);
    ++drawCalls_;
    triangles_ += mesh.indexCount / 3 * static_cast<std::size_t>(count);
    // Relies on triangles_ having started at zero. Clearing flushAt keeps this to one flush per
    // draw.
    if (flushAt > 0 && triangles_ >= flushAt) {
      glFlush();
      flushAt = 0;
    }
    // Instances were packed in run order, so this running sum is where the next run begins.
    first += static_cast<std::size_t>(count);
  }
  // A mirrored last run would otherwise leave GL_CCW set.
  glFrontFace(GL_CW);
}

}  // namespace dt
