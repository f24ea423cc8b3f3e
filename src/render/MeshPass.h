#pragma once
// Draws the scene's meshes: the mesh library in one static vertex and index buffer made once,
// the frame's objects inside the view as instances (world matrix and colour) grouped by
// mesh, opaque ones near to far, then see-through ones far to near. An object that covers only a
// few pixels is drawn with its mesh's far copy.

#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "render/Gl.h"
#include "render/Lighting.h"
#include "render/SceneSnapshot.h"
#include "render/ShaderProgram.h"

namespace dt {

class MeshLibrary;

class MeshPass {
 public:
  MeshPass() = default;
  ~MeshPass();
  MeshPass(const MeshPass&) = delete;
  MeshPass& operator=(const MeshPass&) = delete;

  struct View {
    glm::mat4 viewProjection{1};
    glm::vec3 cameraPosition{0};
    float pixelsPerUnitAtOne = 1;  // drawable pixels per world unit at distance one
  };

  // Uploads the meshes; the program is built when first needed (PrepareProgram).
  void Init(const MeshLibrary& library, bool gles);
  // Builds the program unless it is built; false when it cannot be (nothing is then drawn).
  bool PrepareProgram();
  [[nodiscard]] bool ProgramBuilt() const { return program_.Built(); }
  void DrawOpaque(const std::vector<MeshItem>& items, const View& view, const Lighting& light);
  // The see-through meshes, after everything else in the world.
  void DrawTransparent(const std::vector<MeshItem>& items, const View& view, const Lighting& light);
  // A software rasteriser starts on what it has been given only when told to: with this set, the
  // opaque pass hands over its first half, to be rasterised on the other cores while the second
  // half is set up. A tiling GPU would pay for it with a reload of the framebuffer, so only the
  // software path asks for it.
  void SetFlushHalfway(bool flush) { flushHalfway_ = flush; }
  int DrawCalls() const { return drawCalls_; }
  std::size_t Triangles() const { return triangles_; }

 private:
  // What the vertex shader gets of each object: the rows of its world matrix (the fourth is
  // always 0 0 0 1) and its colour.
  struct Instance {
    glm::vec4 row0, row1, row2;
    glm::vec4 color;
  };
  static constexpr GLuint kFirstInstanceAttribute = 3;
  static constexpr GLuint kInstanceColumns = sizeof(Instance) / sizeof(glm::vec4);
  struct Keyed {
    float depth;  // distance in front of the camera
    int mirrored;
    int mesh;  // the item's mesh or its far copy
    const MeshItem* item;
  };
  struct Run {
    std::size_t begin, end;
    float nearest;
  };
  // The items of one kind (opaque or see-through) inside the view.
  void Collect(const std::vector<MeshItem>& items, const View& view, bool transparent);
  // False when there is no program to draw with.
  [[nodiscard]] bool Begin(const View& view, const Lighting& light);
  void Submit(bool flushHalfway);
  // Points the instance attributes at the instance buffer from instance first on.
  void PointInstancesAt(std::size_t first);

  const MeshLibrary* library_ = nullptr;
  ShaderProgram program_;
  GLuint vao_ = 0, vertexBuffer_ = 0, indexBuffer_ = 0, instanceBuffer_ = 0;
  GLsizeiptr instanceCapacity_ = 0;
  GLint viewProjection_ = -1, sunDirection_ = -1, sunColor_ = -1, skyColor_ = -1, groundColor_ = -1,
        cameraPosition_ = -1, fogColor_ = -1, fog_ = -1;
  std::vector<Keyed> order_;
  std::vector<Run> runs_;
  std::vector<Instance> instances_;
  bool flushHalfway_ = false;
  int drawCalls_ = 0;
  std::size_t triangles_ = 0;
};

}  // namespace dt
