/*
 * Opens an SDL window with a GL 3.3 core context and draws frames that are nothing but a clear and
 * a swap. Open builds the window and context inside an Impl, which owns them and the video
 * subsystem, and hands the Impl over only once both exist. Frame and IsSoftwareRenderer then make
 * that context current before they touch GL.
 */
#include "support/ClearOnlyWindow.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <string>

namespace dt {

struct ClearOnlyWindow::Impl {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  ~Impl() {
    // Teardown runs in reverse order of creation: the context needs its window, and both need the
    // video subsystem.
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
};

std::unique_ptr<ClearOnlyWindow> ClearOnlyWindow::Open(int width, int height, int samples,
                                                       std::string* error) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    *error = std::string("cannot start SDL video: ") + SDL_GetError();
    return nullptr;
  }
  // Made only after the subsystem has started, so the quit in its destructor matches exactly one
  // successful init, on the failure path below too.
  auto impl = std::make_unique<Impl>();
  // Attributes are global to SDL and are read at window creation, so old values are cleared and
  // the new ones set first.
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
  impl->window =
      SDL_CreateWindow("clear only", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                       SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (impl->window) impl->context = SDL_GL_CreateContext(impl->window);
  if (!impl->context) {
    *error = std::string("cannot open a GL 3.3 window: ") + SDL_GetError();
    return nullptr;
  }
  SDL_GL_MakeCurrent(impl->window, impl->context);
  // As the game's front end: vsync when the driver offers it.
  SDL_GL_SetSwapInterval(1);
  std::unique_ptr<ClearOnlyWindow> window(new ClearOnlyWindow());
  window->impl_ = std::move(impl);
  return window;
}

ClearOnlyWindow::~ClearOnlyWindow() = default;

bool ClearOnlyWindow::IsSoftwareRenderer() const {
  SDL_GL_MakeCurrent(impl_->window, impl_->context);
  const GLubyte* name = glGetString(GL_RENDERER);
  if (!name) return false;
  const std::string renderer(reinterpret_cast<const char*>(name));
  for (const char* software : {"llvmpipe", "softpipe", "SwiftShader"})
    if (renderer.find(software) != std::string::npos) return true;
  return false;
}

void ClearOnlyWindow::Frame() {
  SDL_GL_MakeCurrent(impl_->window, impl_->context);
  int width = 0, height = 0;
  // The size in pixels, which on a high-DPI display can exceed the window size asked for.
  SDL_GL_GetDrawableSize(impl_->window, &width, &height);
  glViewport(0, 0, width, height);
  glClearColor(0.1f, 0.1f, 0.12f, 1.f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  SDL_GL_SwapWindow(impl_->window);
  // Without this the caller's clock could stop while the GPU still has work queued.
  glFinish();
}

}  // namespace dt
