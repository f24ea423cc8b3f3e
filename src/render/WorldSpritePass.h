#pragma once
// The flat things of the 3D world, in one vertex array and one draw: soft blob shadows under
// the meshes that cast them, text standing in the scene, and particle bursts as camera-facing
// discs.

#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "render/BadgeLayout.h"
#include "render/FrameRecord.h"
#include "render/Gl.h"
#include "render/MeshLibrary.h"
#include "render/ParticleBurst.h"
#include "render/ShaderProgram.h"
#include "render/TextLayout.h"

namespace dt {

class GlyphAtlas;
class GlyphTexture;
class GameObject;
class SceneSnapshot;
class Text;
struct WorldTextItem;

// A world-space bounding box.
struct WorldView {
  glm::mat4 viewProjection;
  glm::vec3 cameraPosition, cameraRight, cameraUp, cameraForward;
  float pixelsPerUnitAtOne;  // viewport pixels covered by one unit seen at a depth of one unit
  float badgeScale = 1;      // drawable pixels per badge pixel (badges are sized for 720 wide)
  // Boxes of the interface drawn over the view (counters, buttons), as min x, min y, max x,
  // max y in view pixels from the view's centre.
  const std::vector<glm::vec4>* interfaceBoxes = nullptr;
  // The view's drawn edges, as min x, min y, max x, max y in pixels from the point straight ahead
  // of the camera: shouted words are kept inside them.
  glm::vec4 edges{-1e9f, -1e9f, 1e9f, 1e9f};
};

class WorldSpritePass {
 public:
  WorldSpritePass() = default;
  ~WorldSpritePass();
  WorldSpritePass(const WorldSpritePass&) = delete;
  WorldSpritePass& operator=(const WorldSpritePass&) = delete;

  // The sprites of one view within the frame's vertex array.
  struct Range {
    std::size_t first = 0, count = 0;  // quads
  };
  // What one view draws: the sprites within the scene's depth, then the badges over it.
  struct ViewRanges {
    Range sprites, badges;
  };

  // Makes the buffers; the program is built when first needed (PrepareProgram).
  void Init(bool gles);
  // Builds the program unless it is built; false when it cannot be (nothing is then drawn).
  bool PrepareProgram();
  [[nodiscard]] bool ProgramBuilt() const { return program_.Built(); }
  // Starts the frame's vertex array.
  void Begin() { vertices_.clear(); }
  // Adds the sprites as one camera sees them (CPU only; billboards and text sizes depend on it).
  [[nodiscard]] ViewRanges Build(const SceneSnapshot& snapshot, const MeshLibrary& meshes,
                                 GlyphAtlas& atlas, const WorldView& view);
  // Sends the frame's sprites to the GPU, once, after every Build.
  void Upload();
  // Sprites test the depth of the scene; badges (overScene) draw over everything.
  void Draw(const GlyphTexture& glyphs, const glm::mat4& viewProjection, Range range,
            bool overScene = false);
  std::size_t SpriteCount() const { return vertices_.size() / 4; }
  // How many labels of the last Build lie on one another (see RenderStats::labelOverlaps).
  int LabelOverlaps() const { return overlaps_; }
  // Adds the frame's sprites to its record.
  void Record(FrameRecord& record) const { record.Add(vertices_); }

 private:
  struct Vertex {
    glm::vec3 position;
    glm::vec2 uv;  // -1..1 across discs, atlas coordinates for glyphs
    glm::u8vec4 color;
    float mode;  // 0 shadow, 1 glyph, 2 particle, 3 crisp disc (badge pills)
  };
  // A badge's label; where it lands on the view is its BadgeSpot (spots_, same index).
  struct Badge {
    const WorldTextItem* item;
    glm::vec3 origin;
    float alpha;
    int pixels;
  };
  void Quad(const glm::vec3 corners[4], const glm::vec2 uvs[4], glm::vec4 color, float mode);
  void BuildShadows(const SceneSnapshot& snapshot, const MeshLibrary& meshes,
                    const WorldView& view);
  void BuildTexts(const SceneSnapshot& snapshot, GlyphAtlas& atlas, const WorldView& view);
  // The box of the text laid out in layout_ on the view (view pixels from the point straight
  // ahead), its rim included, and its mean depth; false when part of it is behind the camera.
  bool LaidOutBox(glm::vec3 origin, glm::vec3 right, glm::vec3 up, float unitsPerPixel, float rim,
                  const WorldView& view, glm::vec4& box, float& depth) const;
  // Keeps a shouted word laid out in layout_ inside the view's safe area and off the landmarks:
  // shrinks it (through unitsPerPixel) if it is too big, and returns how far it moves.
  glm::vec3 FitShout(glm::vec3 origin, glm::vec3 right, glm::vec3 up, float& unitsPerPixel,
                     const Text& text, int pixels, const WorldView& view) const;
  void BuildParticles(const SceneSnapshot& snapshot, const WorldView& view);
  void BuildBadges(const SceneSnapshot& snapshot, const MeshLibrary& meshes, GlyphAtlas& atlas,
                   const WorldView& view);
  // Where the figures land on the view, each with the object its mesh belongs to, and where
  // the landmarks do.
  void CollectFigures(const SceneSnapshot& snapshot, const MeshLibrary& meshes,
                      const WorldView& view);
  bool CoversOtherFigure(const BadgeSpot& spot, const GameObject& label) const;
  void Pill(glm::vec3 origin, const BadgeSpot& spot, const WorldView& view, glm::vec2 half,
            glm::vec4 color);

  ShaderProgram program_;
  GLuint vao_ = 0, vertexBuffer_ = 0, indexBuffer_ = 0;
  GLsizeiptr vertexCapacity_ = 0;
  std::size_t indexQuads_ = 0;
  GLint viewProjection_ = -1, atlas_ = -1;
  std::vector<Vertex> vertices_;
  std::vector<std::uint32_t> indices_;
  std::vector<WorldBox> boxes_;
  std::vector<std::size_t> receivers_;  // meshes that cast no shadow: where shadows may fall
  std::vector<ParticleSprite> particles_;
  std::vector<Badge> badges_;
  std::vector<BadgeSpot> spots_;
  std::vector<FigureSpot> figures_;
  std::vector<const GameObject*> figureObjects_;  // figures_'s objects, same index
  std::vector<glm::vec4> landmarks_;              // view boxes of the landmark props
  std::vector<glm::vec4> words_;                  // view boxes of the world texts drawn
  std::vector<glm::vec4> shouts_;                 // those of the shouted words among them
  std::vector<glm::vec4> keepClear_;              // landmarks and figures, for shouted words
  int overlaps_ = 0;
  std::vector<std::size_t> order_, shown_;
  TextLayout layout_;
};

}  // namespace dt
