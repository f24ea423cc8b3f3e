/*
 * Carries out script commands by advancing the game through the step_ callback. Plain down, up,
 * move and keydown commands only add to queued_; the next command that runs a frame hands them
 * over at its start, so several events can share one frame. Pointer and key events leave through
 * Deliver, which picks the route or Input. Execute leaves a bare reason in *error, and Run puts
 * the script line and verb in front of it.
 */
#include "app/ScriptRunner.h"

#include <cmath>
#include <cstdio>

#include "app/ObjectPath.h"
#include "platform/Button.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/InputField.h"
#include "platform/Log.h"
#include "platform/Screen.h"
#include "platform/Text.h"
#include "platform/Time.h"

namespace dt {

ScriptRunner::ScriptRunner(Engine& engine, const TypeRegistry& registry, StepFrame step,
                           double frameSeconds)
    : engine_(engine), registry_(registry), step_(std::move(step)), frameSeconds_(frameSeconds) {}

bool ScriptRunner::Run(const std::vector<ScriptCommand>& commands, std::string* error, bool* quit) {
  for (const ScriptCommand& c : commands) {
    // Looked at before each command, so a limit reached during a wait ends the script here, as a
    // success with *quit set.
    if (ReachedMaxSeconds()) {
      *quit = true;
      return true;
    }
    if (!Execute(c, error, quit)) {
      *error = "line " + std::to_string(c.line) + " (" + c.verb + "): " + *error;
      return false;
    }
    if (*quit) return true;
  }
  return true;
}

bool ScriptRunner::ReachedMaxSeconds() const {
  // The small slack lets a clock that misses the limit only by rounding count as there; otherwise
  // one more frame would run.
  return maxSeconds_ > 0 && Time::GameTimeExact() >= maxSeconds_ - 1e-9;
}

void ScriptRunner::Frames(long long count) {
  for (long long i = 0; i < count && !ReachedMaxSeconds(); ++i) Step({});
}

void ScriptRunner::Step(const std::function<void()>& feed) {
  if (queued_.empty()) {
    step_(feed);
    return;
  }
  std::vector<std::function<void()>> queued = std::move(queued_);
  // A moved-from vector has no promised content, so it is cleared. Events queued while the frame
  // runs then wait for the next one.
  queued_.clear();
  // The callback borrows queued and feed by reference, so step_ has to call it before returning.
  step_([&] {
    for (const auto& event : queued) event();
    if (feed) feed();
  });
}

void ScriptRunner::Deliver(Input::Event event, glm::vec2 reference) {
  if (route_.pointer) {
    route_.pointer(event, reference);
  } else if (event == Input::Event::Down) {
    Input::PointerDown(reference);
  } else if (event == Input::Event::Up) {
    Input::PointerUp(reference);
  } else {
    Input::PointerMove(reference);
  }
}

void ScriptRunner::Deliver(Key key) {
  if (route_.key)
    route_.key(key);
  else
    Input::KeyDown(key);
}

bool ScriptRunner::Execute(const ScriptCommand& c, std::string* error, bool* quit) {
  auto find = [&](GameObject** object) {
    *object = FindObjectByPath(*engine_.ActiveScene(), registry_, c.path, error);
    return *object != nullptr;
  };
  // Press and release arrive in the same frame, and that frame runs at once.
  auto tapAt = [&](glm::vec2 reference) {
    Step([this, reference] {
      Deliver(Input::Event::Down, reference);
      Deliver(Input::Event::Up, reference);
    });
  };
  auto keyOf = [&](Key* key) {
    *key = KeyFromName(c.path);
    if (*key != Key::None) return true;
    *error = "unknown key '" + c.path + "'";
    return false;
  };

  if (c.verb == "wait") {
    // Rounded and not cut off: 0.5 s at 1/60 s a frame is 30 frames, even if the division gives
    // 29.999.
    Frames(std::llround(c.number / frameSeconds_));
  } else if (c.verb == "frames") {
    Frames(static_cast<long long>(c.number));
  } else if (c.verb == "tap") {
    // Scripts count from the top left; the game's screen space has y up.
    tapAt({static_cast<float>(c.x), Input::kReferenceHeight - static_cast<float>(c.y)});
  } else if (c.verb == "down" || c.verb == "up" || c.verb == "move") {
    // Worked out in double, so a recorded position (written as 1280 - y) comes back exactly.
    const glm::vec2 reference(
        static_cast<float>(c.x),
        static_cast<float>(static_cast<double>(Input::kReferenceHeight) - c.y));
    const Input::Event event = c.verb == "down" ? Input::Event::Down
                               : c.verb == "up" ? Input::Event::Up
                                                : Input::Event::Move;
    // Nothing reaches the game until a later command runs a frame.
    queued_.push_back([this, event, reference] { Deliver(event, reference); });
  } else if (c.verb == "screen") {
    Screen::SetBounds(glm::vec4(static_cast<float>(c.bounds[0]), static_cast<float>(c.bounds[1]),
                                static_cast<float>(c.bounds[2]), static_cast<float>(c.bounds[3])));
  } else if (c.verb == "keydown") {
    Key key;
    if (!keyOf(&key)) return false;
    queued_.push_back([this, key] { Deliver(key); });
  } else if (c.verb == "click") {
    GameObject* object;
    if (!find(&object)) return false;
    Button* button = object->GetComponent<Button>();
    if (!button) {
      *error = "'" + c.path + "' is not a button";
      return false;
    }
    // The tap below aims at a point and not at the button itself, so a hidden button has to be
    // turned down here.
    if (!object->ActiveInHierarchy()) {
      *error = "the button '" + c.path + "' is not shown";
      return false;
    }
    // Used without the y flip of `tap`, so the position has to be in the reference space already.
    glm::vec3 p = object->transform().Position();
    tapAt({p.x, p.y});
  } else if (c.verb == "type") {
    GameObject* object;
    if (!find(&object)) return false;
    InputField* field = object->GetComponent<InputField>();
    if (!field) {
      *error = "'" + c.path + "' is not a text input field";
      return false;
    }
    field->SetText(c.text);
    if (typeObserver_) typeObserver_(c.path, c.text);
  } else if (c.verb == "key") {
    Key key;
    if (!keyOf(&key)) return false;
    Step([this, key] { Deliver(key); });
  } else if (c.verb == "until") {
    // With 2 s at 0.05 s a frame the limit is 40: up to 40 frames run, and the object is looked
    // for 41 times, before each frame and once after the last.
    const long long limit = std::llround(c.number / frameSeconds_);
    for (long long i = 0;; ++i) {
      // A path that is not found only means "not yet" here, so its message is dropped.
      std::string ignored;
      GameObject* object = FindObjectByPath(*engine_.ActiveScene(), registry_, c.path, &ignored);
      if (object && object->ActiveInHierarchy()) break;
      if (ReachedMaxSeconds()) break;
      if (i >= limit) {
        *error = "'" + c.path + "' was not shown within " + Format("{}", c.number) + " s";
        return false;
      }
      Step({});
    }
  } else if (c.verb == "print") {
    GameObject* object;
    if (!find(&object)) return false;
    std::string line = "> " + c.path + ": " + (object->ActiveInHierarchy() ? "active" : "inactive");
    if (Text* text = object->GetComponent<Text>())
      line += " \"" + text->GetText() + "\"";
    else if (InputField* field = object->GetComponent<InputField>())
      line += " \"" + field->GetText() + "\"";
    std::printf("%s\n", line.c_str());
    // Flushed so that a program reading the output through a pipe sees the line at once.
    std::fflush(stdout);
  } else if (c.verb == "quit") {
    *quit = true;
  }
  return true;
}

}  // namespace dt
