/*
 * Owns the active scene, runs its frames and routes pointer presses to buttons. The first scene
 * comes from LoadSceneNow, and Frame is then called once per frame; later loads go through
 * SceneManager to the current engine, which only notes the index until the frame ends. Without a
 * scene, a frame advances the time and the trace's frame number and does nothing else.
 */
#include "platform/Engine.h"

#include <fmt/format.h>

#include <algorithm>

#include "platform/Button.h"
#include "platform/Canvas.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/PhysicsScene.h"
#include "platform/Routine.h"
#include "platform/Task.h"
#include "platform/Time.h"
#include "platform/Trace.h"

namespace dt {

std::string PrintableText(std::string_view text) {
  std::string printable;
  printable.reserve(text.size());
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte < 0x20 && c != '\n' && c != '\t') || byte == 0x7f) {
      printable += fmt::format("\\u{:04x}", byte);
    } else {
      printable += c;
    }
  }
  return printable;
}

LoadError::LoadError(const std::string& message) : std::runtime_error(PrintableText(message)) {}
namespace {
Engine*& CurrentEngine() {
  static Engine* engine = nullptr;
  return engine;
}
}  // namespace

// Engines nest like a stack: each remembers the one before it and puts it back when destroyed, so
// they must be destroyed newest first.
Engine::Engine(SceneProvider& provider) : provider_(provider), previous_(CurrentEngine()) {
  CurrentEngine() = this;
}

Engine::~Engine() {
  DestroyAllSuspendedFrames();
  scene_.reset();
  CurrentEngine() = previous_;
}

Engine* Engine::Current() {
  return CurrentEngine();
}

void Engine::LoadScene(int buildIndex) {
  pendingLoad_ = buildIndex;
}

void Engine::LoadSceneNow(int buildIndex) {
  pendingLoad_ = -1;
  ReplaceScene(buildIndex);
}

void Engine::ReplaceScene(int buildIndex) {
  // Checked before anything is torn down, so a bad index throws with the old scene still in place.
  if (buildIndex < 0 || buildIndex >= provider_.SceneCount()) {
    throw LoadError("there is no scene with build index " + std::to_string(buildIndex) +
                    " (the build has " + std::to_string(provider_.SceneCount()) + ")");
  }
  // Everything of the old scene ends here: its suspended tasks and routines first (their
  // awaiters unhook from sources that are about to go), then its objects.
  DestroyAllSuspendedFrames();
  scene_.reset();
  pressed_ = nullptr;
  accumulator_ = 0;
  std::unique_ptr<Scene> scene = provider_.TakeBuiltScene(buildIndex);
  if (!scene) {
    scene = std::make_unique<Scene>(buildIndex);
    // If this throws, scene_ stays empty and frames skip all scene work until a LoadSceneNow
    // succeeds.
    provider_.Build(buildIndex, *scene);
  }
  scene_ = std::move(scene);
  Trace::Event("scene_load", {{"index", buildIndex}});
  scene_->FinishLoading();
}

void Engine::Frame(double unscaledDelta) {
  Time::AdvanceFrame(unscaledDelta);
  Trace::SetFrame(Time::FrameCount());
  if (!scene_) return;
  Scene& scene = *scene_;

  DispatchPointer();
  scene.RunPendingStarts();

  accumulator_ += Time::DeltaTime();
  const float fixed = Time::FixedDeltaTime();
  // The tolerance lets a sum that rounding left a hair short still count as a full step. With a
  // step of 0.02 and 0.05 saved up, two steps run and 0.01 waits for the next frame.
  while (accumulator_ >= fixed - 1e-9) {
    accumulator_ -= fixed;
    Time::SetInFixedStep(true);
    scene.FixedUpdate();
    scene.Physics().Step(fixed);
    task_detail::Scheduler::ResumeFixedWaits();
    Time::SetInFixedStep(false);
  }

  scene.RunPendingStarts();
  scene.Update();
  task_detail::Scheduler::ResumeFrameWaits();
  for (auto& service : services_) service();
  scene.LateUpdate();
  if (draw_) draw_(scene);
  scene.FlushDestroyed();

  if (pendingLoad_ >= 0) {
    int index = pendingLoad_;
    // Cleared first, so a load requested while the new scene starts is kept for the end of the
    // next frame.
    pendingLoad_ = -1;
    ReplaceScene(index);
  }
}

Button* Engine::ButtonAt(glm::vec2 point) const {
  if (!scene_) return nullptr;
  Button* best = nullptr;
  int bestOrder = 0;
  // Later in the hierarchy draws on top; a canvas with a higher sort order is above all others.
  for (Transform* root : scene_->Roots()) {
    root->gameObject().Visit(false, [&](const GameObject& object) {
      if (Button* button = object.GetComponent<Button>()) {
        if (button->Enabled()) {
          Canvas* canvas = button->OwningCanvas();
          if (canvas && button->ContainsScreenPoint(point)) {
            // A tie goes to the later one: with sort orders 0, 5, 5 in hierarchy order, the third
            // button wins.
            if (!best || canvas->_sortOrder >= bestOrder) {
              best = button;
              bestOrder = canvas->_sortOrder;
            }
          }
        }
      }
      return true;
    });
  }
  return best;
}

void Engine::DispatchPointer() {
  // A press on a button, and the release that ends it, belong to that button alone: the start
  // menu's tap anywhere and the meter's tap must not also take them.
  if (Input::GetPointerDown()) {
    Button* button = ButtonAt(Input::PointerPosition());
    // A button that is not interactable still hides those below it, but the press is left for the
    // game.
    pressed_ = button && button->Interactable() ? button : nullptr;
    if (pressed_) Input::ClaimPointerDown();
  }
  if (Input::GetPointerUp()) {
    Button* pressed = pressed_.Get();
    const bool wasPressed = static_cast<bool>(pressed_);
    pressed_ = nullptr;
    // The release is claimed even when it slid off the button and no click follows.
    if (wasPressed) Input::ClaimPointerUp();
    if (pressed && pressed->Interactable() && pressed->IsActiveAndEnabled() &&
        ButtonAt(Input::PointerPosition()) == pressed) {
      pressed->Click();
    }
  }
}

void SceneManager::LoadScene(int buildIndex) {
  if (Engine* engine = Engine::Current()) engine->LoadScene(buildIndex);
}

int SceneManager::SceneCountInBuildSettings() {
  Engine* engine = Engine::Current();
  return engine ? engine->SceneCount() : 0;
}

}  // namespace dt
