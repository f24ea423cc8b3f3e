#pragma once
// Plays an input script against a running game, one command after another, through the same
// input path a person's taps take. A command that cannot be done (a button not shown, an
// object never appearing in time) stops the script with the reason.

#include <functional>
#include <string>
#include <vector>

#include "app/InputScript.h"
#include "platform/Input.h"

namespace dt {

class Engine;
class TypeRegistry;

class ScriptRunner {
 public:
  // step(feed) runs one frame; feed() puts this frame's input events in (may be empty).
  using StepFrame = std::function<void(const std::function<void()>& feed)>;

  ScriptRunner(Engine& engine, const TypeRegistry& registry, StepFrame step, double frameSeconds);

  // Runs the commands; false with *error when one fails. *quit is set by `quit`, and when the
  // game clock reaches the limit set here (the run ends there, as --max-seconds asks).
  bool Run(const std::vector<ScriptCommand>& commands, std::string* error, bool* quit);
  void SetMaxSeconds(double seconds) { maxSeconds_ = seconds; }
  [[nodiscard]] bool ReachedMaxSeconds() const;

  // Where the script's presses, releases, moves and keys go: straight into Input (the default),
  // or through a window's event queue as a person's would (so a recording sees them).
  struct Route {
    std::function<void(Input::Event event, glm::vec2 reference)> pointer;
    std::function<void(Key key)> key;
  };
  void SetRoute(Route route) { route_ = std::move(route); }
  // Hears each `type` command's text once it is set (a recording notes it).
  using TypeObserver = std::function<void(const std::string& path, const std::string& text)>;
  void SetTypeObserver(TypeObserver observer) { typeObserver_ = std::move(observer); }

 private:
  bool Execute(const ScriptCommand& c, std::string* error, bool* quit);
  void Frames(long long count);
  // Runs one frame; the queued events arrive first, then feed's.
  void Step(const std::function<void()>& feed);
  void Deliver(Input::Event event, glm::vec2 reference);
  void Deliver(Key key);

  Engine& engine_;
  const TypeRegistry& registry_;
  StepFrame step_;
  double frameSeconds_;
  double maxSeconds_ = 0;  // 0: no limit
  Route route_;
  TypeObserver typeObserver_;
  std::vector<std::function<void()>> queued_;  // down, up, move, keydown: the next frame's
};

}  // namespace dt
