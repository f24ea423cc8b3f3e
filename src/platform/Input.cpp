/*
 * Holds one frame's input in a single shared state that the front end writes and the game reads.
 * Each frame must open with BeginFrame and then feed its events, since BeginFrame wipes the
 * presses, releases, claims and keys; the held flag and the position carry over.
 */
#include "platform/Input.h"

#include <array>
#include <utility>

namespace dt {
namespace {
struct InputState {
  bool down = false, up = false, held = false;
  bool downClaimed = false, upClaimed = false;
  glm::vec2 position{0};
  // Indexed by Key, so new keys belong before Count.
  std::array<bool, static_cast<int>(Key::Count)> keys{};
};
InputState& State() {
  static InputState state;
  return state;
}
Input::Observer& TheObserver() {
  static Input::Observer observer;
  return observer;
}
void Tell(Input::Event event, glm::vec2 position, Key key = Key::None) {
  if (TheObserver()) TheObserver()(event, position, key);
}
}  // namespace

// Spellings match exactly: SPACE gives None, which KeyDown ignores.
Key KeyFromName(std::string_view name) {
  if (name == "V" || name == "v") return Key::V;
  if (name == "Space" || name == "space") return Key::Space;
  if (name == "Escape" || name == "escape") return Key::Escape;
  if (name == "Return" || name == "return" || name == "Enter") return Key::Return;
  if (name == "Backspace" || name == "backspace") return Key::Backspace;
  return Key::None;
}

bool Input::GetPointerDown() {
  return State().down && !State().downClaimed;
}
bool Input::GetPointerUp() {
  return State().up && !State().upClaimed;
}
// Claims do not touch this: during a press that a button took it still reads true.
bool Input::GetPointer() {
  return State().held;
}
glm::vec2 Input::PointerPosition() {
  return State().position;
}
bool Input::GetKeyDown(Key key) {
  return key != Key::None && State().keys[static_cast<int>(key)];
}

void Input::BeginFrame() {
  // The observer hears of each event before the state changes, so this one carries the position
  // the last frame left.
  Tell(Event::FrameStart, State().position);
  State().down = State().up = false;
  State().downClaimed = State().upClaimed = false;
  State().keys.fill(false);
}
void Input::PointerDown(glm::vec2 position) {
  Tell(Event::Down, position);
  // Down and up are separate flags, so a tap within one frame sets both and leaves held false.
  State().down = State().held = true;
  State().position = position;
}
void Input::PointerUp(glm::vec2 position) {
  Tell(Event::Up, position);
  State().up = true;
  State().held = false;
  State().position = position;
}
void Input::PointerMove(glm::vec2 position) {
  Tell(Event::Move, position);
  State().position = position;
}
void Input::KeyDown(Key key) {
  if (key != Key::None) Tell(Event::Key, State().position, key);
  if (key != Key::None) State().keys[static_cast<int>(key)] = true;
}
// The observer stays set, as it is kept outside the state.
void Input::Reset() {
  State() = InputState{};
}
void Input::SetObserver(Observer observer) {
  TheObserver() = std::move(observer);
}
void Input::ClaimPointerDown() {
  State().downClaimed = true;
}
void Input::ClaimPointerUp() {
  State().upClaimed = true;
}

}  // namespace dt
