#include "render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <iterator>
#include <utility>

#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Scene.h"
#include "render/Gl.h"
#include "render/Lighting.h"
#include "render/LineOfSight.h"
#include "render/TextFace.h"

namespace dt {
namespace {
// The sky of a scene without a camera.
const glm::vec3 kDefaultSky{0.55f, 0.8f, 0.98f};

struct ViewFrame {
  int x = 0, y = 0, width = 0, height = 0;  // drawable pixels
  glm::mat4 projection{1};
  float pixelsPerUnitAtOne = 1;
  glm::vec4 edges{0};  // drawable pixels from the projection's centre: min x, min y, max x, max y
};

// A camera's picture fills its part of the reference screen exactly as the game's own screen
// mapping assumes; where that part reaches an edge of the reference screen, the picture goes on
// to the window's edge, showing more of the world instead of leaving bars. A part may lie in
// the room beside the reference screen (a shop's fitting window beside its dialog in a
// landscape window), never beyond the window.
ViewFrame FrameView(const Camera& camera, const Letterbox& box) {
  const float boxW = static_cast<float>(box.width), boxH = static_cast<float>(box.height);
  const glm::vec2 windowLow(-static_cast<float>(box.x) / boxW, -static_cast<float>(box.y) / boxH);
  const glm::vec2 windowHigh(static_cast<float>(box.windowWidth - box.x) / boxW,
                             static_cast<float>(box.windowHeight - box.y) / boxH);
  glm::vec4 part = camera._viewport;
  part.x = std::clamp(part.x, windowLow.x, windowHigh.x);
  part.y = std::clamp(part.y, windowLow.y, windowHigh.y);
  part.z = std::clamp(part.z, 0.0f, windowHigh.x - part.x);
  part.w = std::clamp(part.w, 0.0f, windowHigh.y - part.y);
  const float left = static_cast<float>(box.x) + part.x * boxW;
  const float bottom = static_cast<float>(box.y) + part.y * boxH;
  const float right = left + part.z * boxW, top = bottom + part.w * boxH;
  if (right - left < 1 || top - bottom < 1) return {};
  constexpr float kEdge = 0.001f;
  auto atEdge = [](float at, float edge) { return std::abs(at - edge) <= kEdge; };
  const float x0 = atEdge(part.x, 0) ? 0 : left;
  const float y0 = atEdge(part.y, 0) ? 0 : bottom;
  const float x1 = atEdge(part.x + part.z, 1) ? static_cast<float>(box.windowWidth) : right;
  const float y1 = atEdge(part.y + part.w, 1) ? static_cast<float>(box.windowHeight) : top;

  // The reference frustum, in tangents of the view angle per drawable pixel.
  const float halfY = std::tan(glm::radians(camera._fieldOfView) * 0.5f);
  const float perPixel = 2 * halfY / (top - bottom);
  const float centreX = (left + right) * 0.5f, centreY = (bottom + top) * 0.5f;
  ViewFrame frame;
  frame.x = static_cast<int>(std::lround(x0));
  frame.y = static_cast<int>(std::lround(y0));
  frame.width = static_cast<int>(std::lround(x1)) - frame.x;
  frame.height = static_cast<int>(std::lround(y1)) - frame.y;
  const float n = camera._near;
  frame.projection =
      glm::frustum((x0 - centreX) * perPixel * n, (x1 - centreX) * perPixel * n,
                   (y0 - centreY) * perPixel * n, (y1 - centreY) * perPixel * n, n, camera._far);
  frame.pixelsPerUnitAtOne = 1 / perPixel;
  frame.edges = {x0 - centreX, y0 - centreY, x1 - centreX, y1 - centreY};
  return frame;
}
}  // namespace

Renderer::Renderer() : Renderer(MeshLibrary()) {}

Renderer::Renderer(MeshLibrary meshes)
    : meshes_(std::move(meshes)), atlas_(1024), text_(atlas_), painter_(text_) {}

bool Renderer::Init(bool gles, const std::string& fontPath, std::string* error) {
  // Only the interface's programs now: the first frame (a title screen) draws nothing else.
  // The world's are built when first drawn, or in still frames before that (WarmUp).
  if (!uiPass_.Init(gles, error)) return false;
  meshPass_.Init(meshes_, gles);
  sprites_.Init(gles);
  glyphTexture_.Init(atlas_.Size());
  std::string fontError;
  if (!atlas_.LoadFont(ChooseTextFace(fontPath), &fontError) && error) *error = fontError;
  return true;
}

void Renderer::Draw(const Scene& scene, const Letterbox& box, const UiFrame& ui) {
  atlas_.BeginFrame();
  snapshot_.Collect(scene, meshes_);
  if (const Camera* main = snapshot_.camera) {
    if (const Transform* watched = main->Watched())
      ClearLineOfSight(snapshot_.meshes, meshes_, main->transform(), *watched);
  }

  // Everything is built on the CPU first, so the glyph texture is complete before any draw. The
  // interface comes first: the badges keep out from under it.
  batch_.Clear(box.scale);
  painter_.Paint(snapshot_, ui, batch_);
  views_.clear();
  sprites_.Begin();
  int labelOverlaps = 0;
  for (const Camera* camera : snapshot_.cameras) {
    // An overlay camera may be tied to an object (the dice tray's close-up while it is shown).
    if (const GameObject* gate = camera->_drawWhileActive.Get(); gate && !gate->ActiveInHierarchy())
      continue;
    View v;
    v.camera = camera;
    const ViewFrame frame = FrameView(*camera, box);
    if (frame.width <= 0 || frame.height <= 0) continue;
    v.x = frame.x;
    v.y = frame.y;
    v.width = frame.width;
    v.height = frame.height;
    v.viewProjection = frame.projection * camera->ViewMatrix();
    v.pixelsPerUnitAtOne = frame.pixelsPerUnitAtOne;
    if (camera == snapshot_.camera)
      DropPropsCutByBottomEdge(snapshot_.meshes, meshes_, v.viewProjection, camera->Watched());
    const Transform& t = camera->transform();
    WorldView world{v.viewProjection, t.Position(), t.Right(),
                    t.Up(),           t.Forward(),  frame.pixelsPerUnitAtOne};
    // Badges keep one size on a phone held either way: the window's short side is 720 badge
    // pixels.
    world.badgeScale = static_cast<float>(std::min(box.windowWidth, box.windowHeight)) / 720.0f;
    // The interface in view pixels from the view's centre (reference units are scaled by the
    // letterbox and offset by its origin in the window).
    const glm::vec2 viewCentre(static_cast<float>(v.x) + static_cast<float>(v.width) * 0.5f,
                               static_cast<float>(v.y) + static_cast<float>(v.height) * 0.5f);
    const glm::vec2 origin(static_cast<float>(box.x), static_cast<float>(box.y));
    interfaceBoxes_.clear();
    for (const glm::vec4& solid : painter_.SolidBoxes()) {
      const glm::vec2 low = glm::vec2(solid.x, solid.y) * box.scale + origin - viewCentre;
      const glm::vec2 high = glm::vec2(solid.z, solid.w) * box.scale + origin - viewCentre;
      interfaceBoxes_.emplace_back(low, high);
    }
    world.interfaceBoxes = &interfaceBoxes_;
    world.edges = frame.edges;
    v.position = world.cameraPosition;
    v.sprites = sprites_.Build(snapshot_, meshes_, atlas_, world);
    labelOverlaps += sprites_.LabelOverlaps();
    views_.push_back(v);
  }

  RecordFrame(box);
  const bool atlasChanged = atlas_.DirtyFirstRow() < atlas_.DirtyEndRow();
  drew_ = !skipsRepeats_ || atlasChanged || !record_.RepeatsKept();
  if (!drew_) {
    WarmUp();
    return;
  }
  record_.Keep();

  glyphTexture_.Sync(atlas_);
  sprites_.Upload();

  // The sky is the clear colour: clearing is far cheaper than shading a sky over the screen.
  const glm::vec3 sky =
      views_.empty() ? kDefaultSky : glm::vec3(views_.front().camera->_background);
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, box.windowWidth, box.windowHeight);
  glDepthMask(GL_TRUE);
  glClearColor(sky.x, sky.y, sky.z, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glEnable(GL_SCISSOR_TEST);

  stats_ = {};
  stats_.labelOverlaps = labelOverlaps;
  stats_.meshes = static_cast<int>(snapshot_.meshes.size());
  stats_.worldSprites = sprites_.SpriteCount();
  // Behind an opaque backdrop over the whole window (a title screen) the 3D views would be
  // drawn only to be covered.
  const std::size_t drawnViews = painter_.CoversWindow() ? 0 : views_.size();
  for (std::size_t i = 0; i < drawnViews; ++i)
    if (!views_[i].camera->_overInterface) DrawView(i, box);
  // The interface covers the whole window: anchored widgets and backdrops reach into the room
  // beside the reference screen.
  glViewport(0, 0, box.windowWidth, box.windowHeight);
  glScissor(0, 0, box.windowWidth, box.windowHeight);
  uiPass_.Draw(batch_, glyphTexture_, {box.x, box.y}, box.windowWidth, box.windowHeight);
  stats_.uiVertices = batch_.Vertices().size();
  for (std::size_t i = 0; i < views_.size(); ++i)
    if (views_[i].camera->_overInterface) DrawView(i, box);
  glDisable(GL_SCISSOR_TEST);
}

void Renderer::WarmUp() {
  // One program a frame, so that no still frame takes long.
  if (!meshPass_.ProgramBuilt()) {
    (void)meshPass_.PrepareProgram();
    return;
  }
  (void)sprites_.PrepareProgram();
}

void Renderer::DrawView(std::size_t i, const Letterbox& box) {
  {
    const View& v = views_[i];
    const glm::vec3 background(v.camera->_background);
    glViewport(v.x, v.y, v.width, v.height);
    glScissor(v.x, v.y, v.width, v.height);
    const bool wholeScreen =
        v.x == 0 && v.y == 0 && v.width == box.windowWidth && v.height == box.windowHeight;
    if (i > 0 || !wholeScreen) {
      // A later camera draws over the earlier ones inside its own rectangle, on its own sky
      // unless it draws no background.
      if (v.camera->_drawsBackground) {
        glClearColor(background.x, background.y, background.z, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      } else {
        glClear(GL_DEPTH_BUFFER_BIT);
      }
    }
    const Lighting light = Lighting::ForSky(background, v.camera->_far);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    const MeshPass::View meshView{v.viewProjection, v.position, v.pixelsPerUnitAtOne};
    meshPass_.DrawOpaque(snapshot_.meshes, meshView, light);
    stats_.meshDrawCalls += meshPass_.DrawCalls();
    stats_.meshTriangles += meshPass_.Triangles();
    sprites_.Draw(glyphTexture_, v.viewProjection, v.sprites.sprites);
    meshPass_.DrawTransparent(snapshot_.meshes, meshView, light);
    stats_.meshDrawCalls += meshPass_.DrawCalls();
    stats_.meshTriangles += meshPass_.Triangles();
    sprites_.Draw(glyphTexture_, v.viewProjection, v.sprites.badges, true);
  }
}

void Renderer::RecordFrame(const Letterbox& box) {
  record_.Begin();
  record_.Add(box.x);
  record_.Add(box.y);
  record_.Add(box.width);
  record_.Add(box.height);
  record_.Add(box.scale);
  record_.Add(box.windowWidth);
  record_.Add(box.windowHeight);
  record_.Add(painter_.CoversWindow() ? 1 : 0);
  batch_.Record(record_);
  // Behind a backdrop over the whole window the world may move as it likes: none of it shows.
  if (painter_.CoversWindow()) return;
  for (const View& v : views_) {
    const int place[] = {v.x, v.y, v.width, v.height, v.camera->_drawsBackground ? 1 : 0};
    record_.Add(place, std::size(place));
    record_.Add(v.viewProjection);
    record_.Add(v.position);
    record_.Add(v.camera->_background);
    record_.Add(v.camera->_far);
    const std::size_t ranges[] = {v.sprites.sprites.first, v.sprites.sprites.count,
                                  v.sprites.badges.first, v.sprites.badges.count};
    record_.Add(ranges, std::size(ranges));
  }
  for (const MeshItem& item : snapshot_.meshes) {
    record_.Add(item.mesh);
    record_.Add(item.world);
    record_.Add(item.color);
  }
  sprites_.Record(record_);
}

bool Renderer::ReadPixels(const Letterbox& box, std::vector<std::uint8_t>& rgb) {
  const int w = box.windowWidth, h = box.windowHeight;
  readback_.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
  while (glGetError() != GL_NO_ERROR) {
  }
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, readback_.data());
  if (glGetError() != GL_NO_ERROR) return false;
  rgb.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3);
  // GL rows start at the bottom; images start at the top.
  for (int y = 0; y < h; ++y) {
    const std::uint8_t* src =
        &readback_[static_cast<std::size_t>(h - 1 - y) * static_cast<std::size_t>(w) * 4];
    std::uint8_t* dst = &rgb[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) * 3];
    for (int x = 0; x < w; ++x) {
      dst[x * 3 + 0] = src[x * 4 + 0];
      dst[x * 3 + 1] = src[x * 4 + 1];
      dst[x * 3 + 2] = src[x * 4 + 2];
    }
  }
  return true;
}

}  // namespace dt
