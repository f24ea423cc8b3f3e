#pragma once
// Draws a Scene with OpenGL into the current context: for each camera (lowest depth first, each
// in its viewport, on its background colour) the lit meshes, blob shadows, world text and
// particles; then the screen-space user interface; all inside the letterboxed reference screen.
// Needs a current GL 3.3 core or GLES 3.0 context for its whole life.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "render/FrameRecord.h"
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
  // With meshes built beforehand (on another thread while the window opened).
  explicit Renderer(MeshLibrary meshes);
  // Compiles the shaders and uploads the meshes; false with a message on failure. A missing
  // font is not a failure: text is then not drawn and the message says so.
  [[nodiscard]] bool Init(bool gles, const std::string& fontPath, std::string* error);

  // Builds the frame and draws it, unless it repeats the frame drawn last exactly (and repeats
  // may be skipped): then no GL call is made and Drew() is false, the picture on screen being
  // already the right one.
  void Draw(const Scene& scene, const Letterbox& box, const UiFrame& ui);
  [[nodiscard]] bool Drew() const { return drew_; }
  // The next Draw draws even a repeated frame: the window's pixels were lost (exposed,
  // resized) or the frame is about to be read back.
  void ForgetLastFrame() { record_.Forget(); }
  // Whether Draw may leave out repeated frames (on by default; benchmarks of the drawing turn
  // it off).
  void SetSkipsRepeatedFrames(bool skips) { skipsRepeats_ = skips; }
  // Whether the GL draws on the CPU (llvmpipe, softpipe, SwiftShader), which then gets its work in
  // two parts so that its rasteriser threads start before the frame is fully set up.
  void SetSoftwareRasteriser(bool software) { meshPass_.SetFlushHalfway(software); }
  // The whole window as RGB rows from the top (read from the back buffer).
  [[nodiscard]] bool ReadPixels(const Letterbox& box, std::vector<std::uint8_t>& rgb);

  const std::vector<const InputField*>& InputFields() const { return painter_.InputFields(); }
  const RenderStats& Stats() const { return stats_; }
  const MeshLibrary& Meshes() const { return meshes_; }
  // Hands the meshes (built on the CPU) to a new Renderer that makes every GL object again, as
  // after a lost GL context; call it while the context is lost, then destroy this renderer
  // (its GL calls are then no-ops).
  [[nodiscard]] MeshLibrary TakeMeshes() { return std::move(meshes_); }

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
    float pixelsPerUnitAtOne = 1;
    WorldSpritePass::ViewRanges sprites;
  };

  // What decides the picture of the frame being built, for Draw's repeat check.
  void RecordFrame(const Letterbox& box);
  // In a frame that repeats the last (nothing to draw), builds a program of the world's passes
  // not built yet, so that the first frame that shows the world does not build them.
  void WarmUp();
  // Draws the 3D view of views_[i] into its rectangle of the window.
  void DrawView(std::size_t i, const Letterbox& box);

  std::vector<View> views_;
  // The interface's boxes in the pixels of the view being built (kept to reuse its memory).
  std::vector<glm::vec4> interfaceBoxes_;
  FrameRecord record_;
  bool skipsRepeats_ = true;
  bool drew_ = false;
  RenderStats stats_;
  std::vector<std::uint8_t> readback_;
};

}  // namespace dt
