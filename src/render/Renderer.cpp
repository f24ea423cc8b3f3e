#include "render/Renderer.h"

#include <epoxy/gl.h>
#include <glm/gtc/constants.hpp>

#include <cmath>
#include <cstring>

#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Scene.h"
#include "render/Lighting.h"

namespace dt {
namespace {
// The bars beside a letterboxed screen.
constexpr float kBar[3] = {0.08f, 0.1f, 0.14f};
}  // namespace

Renderer::Renderer() : atlas_(1024), text_(atlas_), painter_(text_) {}

bool Renderer::Init(bool gles, const std::string& fontPath, std::string* error) {
  if (!sky_.Init(gles, error) || !meshPass_.Init(meshes_, gles, error) ||
      !sprites_.Init(gles, error) || !uiPass_.Init(gles, error)) {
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
  const Camera* camera = snapshot_.camera;

  // Everything is built on the CPU first, so the glyph texture is complete before any draw.
  glm::mat4 viewProjection(1);
  WorldView view{};
  if (camera) {
    viewProjection = camera->ProjectionMatrix(Input::kReferenceWidth / Input::kReferenceHeight) *
                     camera->ViewMatrix();
    const Transform& t = camera->transform();
    view = {viewProjection, t.Position(), t.Right(), t.Up(), t.Forward(),
            static_cast<float>(box.height) / (2 * std::tan(glm::radians(camera->_fieldOfView) * 0.5f))};
    sprites_.Build(snapshot_, meshes_, atlas_, view);
  }
  batch_.Clear(box.scale);
  painter_.Paint(snapshot_, ui, batch_);
  glyphTexture_.Sync(atlas_);

  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, box.windowWidth, box.windowHeight);
  glClearColor(kBar[0], kBar[1], kBar[2], 1);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glViewport(box.x, box.y, box.width, box.height);
  glEnable(GL_SCISSOR_TEST);
  glScissor(box.x, box.y, box.width, box.height);

  const glm::vec3 background = camera ? glm::vec3(camera->_background) : glm::vec3(0.55f, 0.8f, 0.98f);
  stats_ = {};
  if (camera) {
    const Lighting light = Lighting::ForSky(background, camera->_far);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    meshPass_.DrawOpaque(snapshot_.meshes, viewProjection, view.cameraPosition, light);
    stats_.meshDrawCalls = meshPass_.DrawCalls();
    // The sky goes after the opaque meshes so only its uncovered part is shaded.
    sky_.Draw(background);
    sprites_.Draw(glyphTexture_, viewProjection);
    meshPass_.DrawTransparent(snapshot_.meshes, viewProjection, view.cameraPosition, light);
    stats_.meshDrawCalls += meshPass_.DrawCalls();
    stats_.meshes = static_cast<int>(snapshot_.meshes.size());
    stats_.worldSprites = sprites_.SpriteCount();
  } else {
    sky_.Draw(background);
  }
  uiPass_.Draw(batch_, glyphTexture_, box.width, box.height);
  stats_.uiVertices = batch_.Vertices().size();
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
    const std::uint8_t* src = &readback_[static_cast<std::size_t>(h - 1 - y) * static_cast<std::size_t>(w) * 4];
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
