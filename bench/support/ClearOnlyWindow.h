#pragma once
// The cheapest frame a window can show: an SDL window with an OpenGL context like the game's
// front end's (3.3 core, depth buffer, double buffered, optionally multisampled), cleared and
// swapped. The render benchmark's floor; it knows nothing of the game.

#include <memory>
#include <string>

namespace dt {

class ClearOnlyWindow {
 public:
  // nullptr and a message when no such window can be opened.
  [[nodiscard]] static std::unique_ptr<ClearOnlyWindow> Open(int width, int height, int samples,
                                                             std::string* error);
  ~ClearOnlyWindow();
  ClearOnlyWindow(const ClearOnlyWindow&) = delete;
  ClearOnlyWindow& operator=(const ClearOnlyWindow&) = delete;

  // Clears colour and depth, swaps, and waits until the GPU is done.
  void Frame();
  // llvmpipe, softpipe or SwiftShader: the front end turns multisampling off for these.
  [[nodiscard]] bool IsSoftwareRenderer() const;

 private:
  ClearOnlyWindow() = default;
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace dt
