#pragma once
// Draws a Scene with OpenGL into the current context: for each camera (lowest depth first, each
// in its viewport, on its background colour) the lit meshes, blob shadows, world text and
// particles; then the screen-space user interface; all inside the letterboxed reference screen.
// Needs a current GL 3.3 core or GLES 3.0 context for its whole life.

#include <cstdint>
#include <string>
#include <vector>

#include "render/GlyphAtlas.h"
#include "render/GlyphTexture.h"
#include "render/Letterbox.h"
#include "render/MeshLibrary.h"
#include "render/MeshPass.h"
#include "render/RenderStats.h"
#include "render/SceneSnapshot.h"
#include "render/TextPainter.h"
#include "render/UiBatch.h"
#include "render/UiPainter.h"
#include "render/UiPass.h"
#include "render/WorldSpritePass.h"

namespace dt {

class Camera;
class Scene;

class Renderer {
 public:
  Renderer();
  // Compiles the shaders and uploads the meshes; false with a message on failure. A missing
  // font is not a failure: text is then not drawn and the message says so.
  [[nodiscard]] bool Init(bool gles, const std::string& fontPath, std::string* error);

  void Draw(const Scene& scene, const Letterbox& box, const UiFrame& ui);
  // The whole window as RGB rows from the top (read from the back buffer).
  [[nodiscard]] bool ReadPixels(const Letterbox& box, std::vector<std::uint8_t>& rgb);

  const std::vector<const InputField*>& InputFields() const { return painter_.InputFields(); }
  const RenderStats& Stats() const { return stats_; }
  const MeshLibrary& Meshes() const { return meshes_; }

 private:
  MeshLibrary meshes_;
  GlyphAtlas atlas_;
  GlyphTexture glyphTexture_;
  TextPainter text_;
  UiPainter painter_;
  UiBatch batch_;
  SceneSnapshot snapshot_;
  MeshPass meshPass_;
  WorldSpritePass sprites_;
  UiPass uiPass_;
  // One camera's part of the frame.
  struct View {
    const Camera* camera = nullptr;
    int x = 0, y = 0, width = 0, height = 0;  // viewport in drawable pixels
    glm::mat4 viewProjection{1};
    glm::vec3 position{0};
    WorldSpritePass::Range sprites;
  };

  std::vector<View> views_;
  RenderStats stats_;
  std::vector<std::uint8_t> readback_;
};

}  // namespace dt
