#pragma once
// The window as a game session drives it. The window front end (SDL, OpenGL, audio) is built as
// a module of its own, dicetrail-window.so beside the binary, and opened only when a session
// first needs a window: a headless run and the authoring commands never load SDL, GL or audio.

#include <functional>
#include <glm/vec2.hpp>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Haptics.h"
#include "platform/Input.h"

namespace dt {

class InputField;
class Scene;

class GameWindow {
 public:
  struct Options {
    int width = 720;
    int height = 1280;
    std::optional<int> maxFps;  // none: the display's rate
  };

  virtual ~GameWindow() = default;
  // As WindowFrontEnd's functions of the same names.
  [[nodiscard]] virtual bool PumpEvents() = 0;
  [[nodiscard]] virtual bool WaitThenPumpEvents(double maxSeconds) = 0;
  [[nodiscard]] virtual bool IsPaused() const = 0;
  virtual void Draw(const Scene& scene) = 0;
  [[nodiscard]] virtual bool SaveScreenshot(const std::string& pngPath) = 0;
  virtual void Present() = 0;
  [[nodiscard]] virtual double Seconds() const = 0;
  virtual void PlaySound(std::string_view name) = 0;
  virtual void SetRumble(HapticPattern pattern) = 0;
  // For recording a play: what is typed, and input injected as the window's own events.
  virtual void SetTypingHook(std::function<void(const InputField& field)> hook) = 0;
  [[nodiscard]] virtual glm::vec2 WindowPointOf(glm::vec2 reference) const = 0;
  virtual void InjectMouseMotion(int x, int y) = 0;
  virtual void InjectMouseButton(int x, int y, bool down) = 0;
  virtual void InjectKey(Key key) = 0;
};

// The module's one entry point, looked up by this name.
inline constexpr const char* kOpenGameWindowSymbol = "dicetrail_open_game_window";
using OpenGameWindowFunction = GameWindow* (*)(const GameWindow::Options& options,
                                               std::string* error);

}  // namespace dt
