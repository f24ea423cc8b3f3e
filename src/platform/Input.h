#pragma once
// Input of this frame, fed by the front end (window events, an input script or the bot): the
// primary pointer (first touch or left mouse button) and keys. Positions are pixels of the
// 720x1280 portrait reference screen, origin bottom left, y up.

#include <functional>
#include <glm/glm.hpp>
#include <string_view>

namespace dt {

enum class Key { None, V, Space, Escape, Return, Backspace, Count };
Key KeyFromName(std::string_view name);

class Input {
 public:
  static constexpr float kReferenceWidth = 720.0f;
  static constexpr float kReferenceHeight = 1280.0f;

  // A press or release that a button took (Claim below) is not seen here: a tap on a button
  // belongs to that button alone.
  static bool GetPointerDown();  // went down in this frame
  static bool GetPointerUp();    // went up in this frame
  static bool GetPointer();      // held
  static glm::vec2 PointerPosition();
  static bool GetKeyDown(Key key);

  // Front-end side: a new frame clears the "this frame" flags; events then arrive.
  static void BeginFrame();
  static void PointerDown(glm::vec2 position);
  static void PointerUp(glm::vec2 position);
  static void PointerMove(glm::vec2 position);
  static void KeyDown(Key key);
  static void Reset();
  // Sees every press, release, move and key fed in, and each new frame's start (a recording of
  // the play); none by default.
  enum class Event { Down, Up, Move, Key, FrameStart };
  using Observer = std::function<void(Event event, glm::vec2 position, Key key)>;
  static void SetObserver(Observer observer);
  // Engine side: this frame's press or release went to a button.
  static void ClaimPointerDown();
  static void ClaimPointerUp();
};

}  // namespace dt
