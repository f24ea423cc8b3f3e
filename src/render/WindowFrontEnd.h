#pragma once
// The game in a window: an SDL2 window with an OpenGL context, its events turned into the
// frame's dt::Input (mouse and first finger as the pointer, keys, typing into the focused
// input field), the scene drawn letterboxed at the reference screen's aspect, screenshots,
// synthesised sounds and controller rumble. Honours SDL_VIDEODRIVER (offscreen works without a
// display) and SDL_AUDIODRIVER.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Haptics.h"
#include "platform/Input.h"
#include "render/RenderStats.h"

namespace dt {

class InputField;
class Scene;

class WindowFrontEnd {
 public:
  static constexpr int kDisplayRate = -1;
  struct Options {
    int width = 720;
    int height = 1280;
    bool vsync = true;
    // Frames per second at most. kDisplayRate: the display's refresh rate (60 Hz when it is
    // unknown; no limit under the offscreen video driver, whose frames nobody sees); 0: no
    // limit at all. A rate above the display's is lowered to it.
    int maxFps = kDisplayRate;
    std::string title = "dicetrail";
    // Anti-aliasing samples; 0 for none. Software rasterisers and drivers that refuse get none.
    int multisample = 4;
    std::string fontPath;     // empty: the game's own face (see TextFace.h)
    bool preferGles = false;  // try OpenGL ES 3.0 before desktop GL 3.3 (as phones have)
    // A frame that would repeat the last one pixel for pixel is neither drawn nor swapped (it
    // still takes its frame interval): a still screen costs almost nothing. Benchmarks of the
    // drawing turn it off.
    bool skipRepeatedFrames = true;
  };
  using FrameStats = RenderStats;

  // nullptr and a message when no window can be opened (no display, no GL 3.3 or GLES 3.0).
  static std::unique_ptr<WindowFrontEnd> Open(const Options& options, std::string* error);
  ~WindowFrontEnd();
  WindowFrontEnd(const WindowFrontEnd&) = delete;
  WindowFrontEnd& operator=(const WindowFrontEnd&) = delete;

  // Starts the frame's input (Input::BeginFrame) and feeds it this frame's events. Returns
  // false once the user has closed the window.
  [[nodiscard]] bool PumpEvents();
  // Sleeps until the next window event or for at most maxSeconds, then does what PumpEvents
  // does. For a paused game, which draws nothing.
  [[nodiscard]] bool WaitThenPumpEvents(double maxSeconds);
  // The window has lost focus, is minimised or hidden: stop advancing the game. Sound is muted
  // meanwhile.
  [[nodiscard]] bool IsPaused() const;

  void Draw(const Scene& scene);
  // Whether the last Draw drew; false when its frame repeated the one on screen.
  [[nodiscard]] bool DrewLastFrame() const;
  // Writes the frame drawn last as a PNG; call before Present. False (and a log warning) on
  // failure.
  [[nodiscard]] bool SaveScreenshot(const std::string& pngPath);
  // The frame drawn last as RGB rows from the top; call before Present.
  [[nodiscard]] bool ReadFrame(std::vector<std::uint8_t>& rgb, int* width, int* height);
  // Shows the frame; when the swap does not wait for the display, first waits for the frame's
  // deadline (Options::maxFps). A repeated frame that Draw left out is not swapped; it waits out
  // its frame interval instead.
  void Present();
  // Waits until the GPU has finished the frame (for timing: a swap may return before that).
  void Finish();

  [[nodiscard]] double Seconds() const;
  // The names SoundSynth makes ("dice_hit", "coin", "bell", ...); others are ignored.
  void PlaySound(std::string_view name);
  // Plays the pattern on a plugged-in game controller's rumble (nothing without one).
  void SetRumble(HapticPattern pattern);

  // Drawable size in pixels (may exceed the window size on high-density screens).
  [[nodiscard]] int DrawableWidth() const;
  [[nodiscard]] int DrawableHeight() const;
  // Resizes the window (the next PumpEvents or Draw picks the new size up).
  void Resize(int width, int height);
  [[nodiscard]] const FrameStats& Stats() const;
  // "4.5 (Core Profile) Mesa ..., llvmpipe", for the log.
  [[nodiscard]] std::string ContextDescription() const;
  [[nodiscard]] bool IsGles() const;

  // Queue window events as if the user made them, for tests and tools; the next PumpEvents
  // handles them like real ones. Mouse positions are window coordinates (origin top left),
  // finger positions fractions of the window.
  void InjectMouseButton(int x, int y, bool down);
  void InjectMouseMotion(int x, int y);
  // The window point (origin top left) that shows the reference point (y up), for injecting.
  [[nodiscard]] glm::vec2 WindowPointOf(glm::vec2 reference) const;
  // Hears each text the player types into a field (a recording notes it); none by default.
  void SetTypingHook(std::function<void(const InputField& field)> hook);
  void InjectFinger(long long fingerId, float x, float y, bool down);
  void InjectKey(Key key);
  void InjectText(const std::string& text);
  void InjectFocus(bool focused);
  void InjectQuit();

 private:
  struct Impl;
  explicit WindowFrontEnd(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace dt
