#pragma once
// The frame loop and scene management. One frame, in this order: input is read (button
// presses and clicks dispatched) -> fixed steps from the accumulator (FixedUpdate, physics
// step, contact callbacks, routines waiting for the physics step) -> Update -> routines and
// tasks waiting for a frame or for game time -> per-frame services -> LateUpdate -> draw ->
// deferred destruction -> a requested scene load, which replaces the whole scene.

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Ref.h"
#include "platform/Scene.h"

namespace dt {

class Button;

// The text with each control character but newline and tab written as \u00XX: a name from a
// level file may hold a NUL, which would cut a printed message off before its reason.
[[nodiscard]] std::string PrintableText(std::string_view text);

// A scene that could not be built (bad level data); the message names file, object and field.
// Control characters in it are written out (PrintableText).
class LoadError : public std::runtime_error {
 public:
  explicit LoadError(const std::string& message);
};

// Where scenes come from: the level files of the build, or a test's hand-made scenes.
class SceneProvider {
 public:
  virtual ~SceneProvider() = default;
  virtual int SceneCount() const = 0;
  // Fills a new scene with its objects and components; nothing runs yet. Throws LoadError.
  virtual void Build(int buildIndex, Scene& scene) = 0;
  // A scene of this index built beforehand (nothing run in it yet), handed over once instead of
  // being built again; nullptr when there is none.
  virtual std::unique_ptr<Scene> TakeBuiltScene(int /*buildIndex*/) { return nullptr; }
};

class Engine {
 public:
  explicit Engine(SceneProvider& provider);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The engine the game's class-wide calls reach (SceneManager); the newest one alive.
  static Engine* Current();

  // Asks for a scene load at the end of this frame (the last request wins).
  void LoadScene(int buildIndex);
  // Loads at once; for the front end's first scene and for tests.
  void LoadSceneNow(int buildIndex);
  int SceneCount() const { return provider_.SceneCount(); }
  Scene* ActiveScene() const { return scene_.get(); }

  // Runs one frame whose real duration is unscaledDelta seconds.
  void Frame(double unscaledDelta);

  void SetDrawHook(std::function<void(Scene&)> draw) { draw_ = std::move(draw); }
  // Called once per frame after the routines (service callbacks due on the main thread).
  void AddFrameService(std::function<void()> service) { services_.push_back(std::move(service)); }

  // The topmost active button under a screen point, interactable or not.
  Button* ButtonAt(glm::vec2 screenPoint) const;

 private:
  void DispatchPointer();
  void ReplaceScene(int buildIndex);

  SceneProvider& provider_;
  std::unique_ptr<Scene> scene_;
  int pendingLoad_ = -1;
  double accumulator_ = 0;
  Ref<Button> pressed_;
  std::function<void(Scene&)> draw_;
  std::vector<std::function<void()>> services_;
  Engine* previous_ = nullptr;
};

// The game's view of scene loading.
class SceneManager {
 public:
  static void LoadScene(int buildIndex);
  static int SceneCountInBuildSettings();
};

}  // namespace dt
