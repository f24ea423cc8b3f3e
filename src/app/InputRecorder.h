#pragma once
// Writes a play as an input script: the presses, releases, drags (while pressed), keys and
// typed texts that reached the game, each in the frame it arrived in, under a header with the
// seed and the build. Played back with --input on the fixed frame step, it gives the same game.

#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "platform/Input.h"

namespace dt {

// The build this binary is ("<commit> desktop" or "<commit> web").
std::string BuildDescription();

class InputRecorder {
 public:
  InputRecorder(std::uint64_t seed, std::string build);

  // An event of the frame under way (see Input::SetObserver); a position is in reference pixels.
  void Pointer(Input::Event event, glm::vec2 reference);
  void KeyPressed(Key key);
  // A text set in the named input field in the frame under way.
  void Typed(const std::string& path, const std::string& text);
  // The screen's bounds (Screen::Bounds) as the frame under way sees them.
  void ScreenIs(glm::vec4 bounds);
  // The frame under way has run.
  void EndFrame();

  // The script of the frames so far, ending with quit.
  [[nodiscard]] std::string Script() const;

 private:
  std::vector<std::string> lines_;
  // The lines of the frame under way: typed texts and screen shapes (set between frames, kept),
  // then the pointer and key events since the frame's input started.
  std::vector<std::string> frameSettings_;
  std::vector<std::string> frameEvents_;
  bool lastWasMove_ = false;
  bool held_ = false;
  bool heldAtFrameStart_ = false;
  glm::vec4 screen_{0, 0, 720, 1280};  // as a replay starts
  long long idleFrames_ = 0;           // frames since the last line that advances frames
};

// Names the input field's object the way an input-script PATH does (names from the root).
std::string PathOf(const class GameObject& object);

}  // namespace dt
