#pragma once
// What one frame draws, gathered in one walk over the scene: meshes with their world matrices
// (animator motion applied), world-space texts, particle effects, and the canvases in the order
// they are drawn. The vectors are reused from frame to frame.

#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace dt {

class Camera;
class Canvas;
class GameObject;
class MeshLibrary;
class MeshRenderer;
class ParticleSystem;
class Scene;
class Text;

struct MeshItem {
  int mesh;
  glm::mat4 world;
  glm::vec4 color;
  bool shadow;
  const GameObject* object;
};

struct WorldTextItem {
  const Text* text;
  glm::mat4 world;
  bool badge;          // a WorldText drawn as a badge of one size on screen
  bool shout = false;  // a word that bursts out over the action ("OUCH!", "KO!")
};

struct ParticleItem {
  const ParticleSystem* system;
  glm::vec3 position;
  bool screenSpace;  // under a canvas: position in reference pixels
};

struct CanvasItem {
  const Canvas* canvas;
  const GameObject* root;
  int order;  // position in the hierarchy walk
};

class SceneSnapshot {
 public:
  // Walks the active objects of scene. Unknown mesh names draw as "cube" (warned once each).
  void Collect(const Scene& scene, const MeshLibrary& meshes);

  const Camera* camera = nullptr;      // the main view: the lowest depth
  std::vector<const Camera*> cameras;  // every enabled camera, lowest depth first
  std::vector<MeshItem> meshes;
  std::vector<WorldTextItem> texts;
  std::vector<ParticleItem> particles;
  std::vector<CanvasItem> canvases;  // sorted: sort order, then hierarchy order

 private:
  // The clip of the nearest animator above an object, which its limbs follow.
  struct Clip {
    int kind = 0;  // MotionKind
    float seconds = 0;
  };
  void Visit(const GameObject& object, const glm::mat4& motion, bool underCanvas, Clip clip);
  int MeshId(const MeshRenderer& renderer, const GameObject& object);
  const MeshLibrary* library_ = nullptr;
  int fallbackMesh_ = 0;
  int canvasCounter_ = 0;
  std::vector<std::string> warned_;
};

}  // namespace dt
