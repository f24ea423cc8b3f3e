#pragma once
// The game in a browser page: a WebGL 2 context on the page's canvas, drawn at up to twice its
// CSS size (less while frames are slow: ResolutionScale) and letterboxed like the desktop window,
// made again when the browser restores a lost context; the first finger (or the left mouse button)
// as the pointer, further fingers ignored; keys from the page; the page's visibility pausing the
// game; the synthesised sounds through Web Audio once the page has been touched; haptics through
// the Vibration API where the browser has it.

#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <string_view>

#include "platform/Haptics.h"

namespace dt {

class InputField;
class Scene;

class WebFrontEnd {
 public:
  // nullptr and a message when the page has no WebGL 2 or the renderer cannot start.
  static std::unique_ptr<WebFrontEnd> Open(const std::string& fontPath, std::string* error);
  ~WebFrontEnd();
  WebFrontEnd(const WebFrontEnd&) = delete;
  WebFrontEnd& operator=(const WebFrontEnd&) = delete;

  // Starts the frame's input (Input::BeginFrame) and hands it the page events that came in
  // since the last frame.
  void PumpEvents();
  // The page is hidden (another tab, the phone's screen off): the game does not advance.
  [[nodiscard]] bool IsPaused() const;
  void Draw(const Scene& scene);
  // Gives the browser its turn (asyncify): until the next animation frame, or with fast set only
  // until the page's pending tasks have run.
  void Yield(bool fast);
  // A player's run, not a fixed-step run for tests and the bot: the back buffer's density follows
  // the frame pace and the page's reduced-motion setting applies.
  void SetFollowsPage(bool follows);
  // True when an animation frame has come since the last Draw (fast runs draw only then).
  [[nodiscard]] bool FrameDue() const;

  [[nodiscard]] double Seconds() const;
  void PlaySound(std::string_view name);
  void Vibrate(HapticPattern pattern);

  // A point of the reference screen (y up) in the canvas's CSS pixels (y down), for tests.
  [[nodiscard]] glm::vec2 ToPage(glm::vec2 reference) const;
  // Hears each text the player types into a field (a recording notes it); none by default.
  void SetTypingHook(std::function<void(const InputField& field)> hook);
  // A named point of the start on the page's performance timeline, for the benchmarks'
  // breakdown of the time to the menu.
  static void MarkStartPoint(const char* name);
  // The front end that is open, or null.
  static WebFrontEnd* Current();

  struct Impl;

 private:
  explicit WebFrontEnd(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace dt
