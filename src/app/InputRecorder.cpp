#include "app/InputRecorder.h"

#include <fmt/format.h>

#include "platform/GameObject.h"
#include "platform/Log.h"

#ifndef DICETRAIL_BUILD_ID
#define DICETRAIL_BUILD_ID "unknown"
#endif

namespace dt {
namespace {

const char* KeyName(Key key) {
  switch (key) {
    case Key::V:
      return "V";
    case Key::Space:
      return "Space";
    case Key::Escape:
      return "Escape";
    case Key::Return:
      return "Return";
    case Key::Backspace:
      return "Backspace";
    default:
      return nullptr;
  }
}

}  // namespace

std::string BuildDescription() {
#if DICETRAIL_WEB
  return std::string(DICETRAIL_BUILD_ID) + " web";
#else
  return std::string(DICETRAIL_BUILD_ID) + " desktop";
#endif
}

InputRecorder::InputRecorder(std::uint64_t seed, std::string build) {
  lines_.push_back("# A play recorded by dicetrail; replay it with --input (headless or not).");
  lines_.push_back(Format("seed {}", seed));
  lines_.push_back("build " + build);
}

void InputRecorder::Pointer(Input::Event event, glm::vec2 reference) {
  if (event == Input::Event::Key) return;
  if (event == Input::Event::FrameStart) {
    // Events taken in before a frame that never ran (a paused window's) never reached the game.
    frameEvents_.clear();
    held_ = heldAtFrameStart_;
    lastWasMove_ = false;
    return;
  }
  if (event == Input::Event::Move && !held_) return;  // only a drag reaches the game
  held_ = event == Input::Event::Down || (held_ && event == Input::Event::Move);
  // Shortest exact forms: the script's y counts from the top, worked out in double both ways.
  const std::string line =
      fmt::format("{} {} {}",
                  event == Input::Event::Down ? "down"
                  : event == Input::Event::Up ? "up"
                                              : "move",
                  static_cast<double>(reference.x),
                  static_cast<double>(Input::kReferenceHeight) - static_cast<double>(reference.y));
  // Of several moves in a row within a frame only the last counts.
  if (event == Input::Event::Move && lastWasMove_ && !frameEvents_.empty())
    frameEvents_.back() = line;
  else
    frameEvents_.push_back(line);
  lastWasMove_ = event == Input::Event::Move;
}

void InputRecorder::KeyPressed(Key key) {
  if (const char* name = KeyName(key)) frameEvents_.push_back(std::string("keydown ") + name);
  lastWasMove_ = false;
}

void InputRecorder::Typed(const std::string& path, const std::string& text) {
  frameSettings_.push_back("type " + path + " " + text);
}

void InputRecorder::ScreenIs(glm::vec4 bounds) {
  if (bounds == screen_) return;
  screen_ = bounds;
  frameSettings_.push_back(fmt::format("screen {} {} {} {}", static_cast<double>(bounds.x),
                                       static_cast<double>(bounds.y), static_cast<double>(bounds.z),
                                       static_cast<double>(bounds.w)));
}

void InputRecorder::EndFrame() {
  heldAtFrameStart_ = held_;
  if (frameSettings_.empty() && frameEvents_.empty()) {
    ++idleFrames_;
    return;
  }
  if (idleFrames_ > 0) lines_.push_back(Format("frames {}", idleFrames_));
  // A replay sets texts and shapes at once and delivers the queued events in the next frame.
  for (std::string& line : frameSettings_) lines_.push_back(std::move(line));
  for (std::string& line : frameEvents_) lines_.push_back(std::move(line));
  frameSettings_.clear();
  frameEvents_.clear();
  lastWasMove_ = false;
  // The events are delivered by the next frames line, in its first frame: this one.
  idleFrames_ = 1;
}

std::string InputRecorder::Script() const {
  std::string text;
  for (const std::string& line : lines_) text += line + "\n";
  if (idleFrames_ > 0) text += Format("frames {}\n", idleFrames_);
  text += "quit\n";
  return text;
}

std::string PathOf(const GameObject& object) {
  std::string path = object.Name();
  for (const GameObject* parent = object.Parent(); parent; parent = parent->Parent())
    path = parent->Name() + "/" + path;
  return path;
}

}  // namespace dt
