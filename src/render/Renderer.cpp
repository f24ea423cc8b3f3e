#include "render/Renderer.h"

#include <cmath>

#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Scene.h"
#include "render/Gl.h"
#include "render/Lighting.h"

namespace dt {
namespace {
// The bars beside a letterboxed screen.
constexpr float kBar[3] = {0.08f, 0.1f, 0.14f};
// The sky of a scene without a camera.
const glm::vec3 kDefaultSky{0.55f, 0.8f, 0.98f};
}  // namespace

Renderer::Renderer() : atlas_(1024), text_(atlas_), painter_(text_) {}

bool Renderer::Init(bool gles, const std::string& fontPath, std::string* error) {
  if (!meshPass_.Init(meshes_, gles, error) || !sprites_.Init(gles, error) ||
      !uiPass_.Init(gles, error)) {
    return false;
  }
  glyphTexture_.Init(atlas_.Size());
  std::string fontError;
  if (!atlas_.LoadFont(fontPath, &fontError) && error) *error = fontError;
  return true;
}

void Renderer::Draw(const Scene& scene, const Letterbox& box, const UiFrame& ui) {
  atlas_.BeginFrame();
  snapshot_.Collect(scene, meshes_);

  // Everything is built on the CPU first, so the glyph texture is complete before any draw.
  views_.clear();
  sprites_.Begin();
  for (const Camera* camera : snapshot_.cameras) {
    // An overlay camera may be tied to an object (the dice tray's close-up while it is shown).
    if (const GameObject* gate = camera->_drawWhileActive.Get(); gate && !gate->ActiveInHierarchy())
      continue;
    View v;
    v.camera = camera;
    const glm::vec4 part = glm::clamp(camera->_viewport, glm::vec4(0), glm::vec4(1));
    v.x = box.x + static_cast<int>(std::lround(part.x * static_cast<float>(box.width)));
    v.y = box.y + static_cast<int>(std::lround(part.y * static_cast<float>(box.height)));
    v.width = static_cast<int>(std::lround(part.z * static_cast<float>(box.width)));
    v.height = static_cast<int>(std::lround(part.w * static_cast<float>(box.height)));
    if (v.width <= 0 || v.height <= 0) continue;
    const float aspect = (Input::kReferenceWidth * part.z) / (Input::kReferenceHeight * part.w);
    v.viewProjection = camera->ProjectionMatrix(aspect) * camera->ViewMatrix();
    const Transform& t = camera->transform();
    WorldView world{
        v.viewProjection,
        t.Position(),
        t.Right(),
        t.Up(),
        t.Forward(),
        static_cast<float>(v.height) / (2 * std::tan(glm::radians(camera->_fieldOfView) * 0.5f))};
    v.position = world.cameraPosition;
    v.sprites = sprites_.Build(snapshot_, meshes_, atlas_, world);
    views_.push_back(v);
  }
  batch_.Clear(box.scale);
  painter_.Paint(snapshot_, ui, batch_);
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
  ClearBars(box);
  glEnable(GL_SCISSOR_TEST);

  stats_ = {};
  stats_.meshes = static_cast<int>(snapshot_.meshes.size());
  stats_.worldSprites = sprites_.SpriteCount();
  for (std::size_t i = 0; i < views_.size(); ++i) {
    const View& v = views_[i];
    const glm::vec3 background(v.camera->_background);
    glViewport(v.x, v.y, v.width, v.height);
    glScissor(v.x, v.y, v.width, v.height);
    const bool wholeScreen =
        v.x == box.x && v.y == box.y && v.width == box.width && v.height == box.height;
    if (i > 0 || !wholeScreen) {
      // A later camera draws over the earlier ones inside its own rectangle, on its own sky.
      glClearColor(background.x, background.y, background.z, 1);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    const Lighting light = Lighting::ForSky(background, v.camera->_far);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    meshPass_.DrawOpaque(snapshot_.meshes, v.viewProjection, v.position, light);
    stats_.meshDrawCalls += meshPass_.DrawCalls();
    sprites_.Draw(glyphTexture_, v.viewProjection, v.sprites);
    meshPass_.DrawTransparent(snapshot_.meshes, v.viewProjection, v.position, light);
    stats_.meshDrawCalls += meshPass_.DrawCalls();
  }
  glViewport(box.x, box.y, box.width, box.height);
  glScissor(box.x, box.y, box.width, box.height);
  uiPass_.Draw(batch_, glyphTexture_, box.width, box.height);
  stats_.uiVertices = batch_.Vertices().size();
  glDisable(GL_SCISSOR_TEST);
}

void Renderer::ClearBars(const Letterbox& box) {
  // Only the thin bars beside the screen are cleared again, in their own colour.
  glEnable(GL_SCISSOR_TEST);
  glClearColor(kBar[0], kBar[1], kBar[2], 1);
  const int right = box.x + box.width, top = box.y + box.height;
  const int bars[4][4] = {{0, 0, box.x, box.windowHeight},
                          {right, 0, box.windowWidth - right, box.windowHeight},
                          {0, 0, box.windowWidth, box.y},
                          {0, top, box.windowWidth, box.windowHeight - top}};
  for (const auto& bar : bars) {
    if (bar[2] <= 0 || bar[3] <= 0) continue;
    glScissor(bar[0], bar[1], bar[2], bar[3]);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  glDisable(GL_SCISSOR_TEST);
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
