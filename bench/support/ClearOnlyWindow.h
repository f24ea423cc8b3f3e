#pragma once
// The cheapest frame a window can show: an SDL window with the same OpenGL context the game's
// front end asks for (3.3 core, depth buffer, multisampling, double buffered), cleared and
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

 private:
  ClearOnlyWindow() = default;
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace dt
