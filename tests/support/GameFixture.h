#pragma once
// A small world for tests: an engine on the virtual clock (1/60 s frames), an in-memory store,
// a seeded random generator, the trace recorded and the log captured. Scenes come from a
// lambda that builds objects in code, or from a level folder.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/Button.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/LevelLibrary.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/Store.h"
#include "platform/Time.h"
#include "platform/Trace.h"

namespace dt::test {

class CodeScenes : public SceneProvider {
 public:
  using BuildFn = std::function<void(Scene&)>;
  std::vector<BuildFn> scenes;
  int SceneCount() const override { return static_cast<int>(scenes.size()); }
  void Build(int index, Scene& scene) override { scenes.at(index)(scene); }
};

class GameFixture : public ::testing::Test {
 protected:
  static constexpr double kFrame = 1.0 / 60.0;

  GameFixture();
  ~GameFixture() override;

  // A one-scene build made by `build`, loaded at once.
  Scene& LoadCodeScene(CodeScenes::BuildFn build);
  // Several scenes; index 0 loaded at once.
  Scene& LoadCodeScenes(std::vector<CodeScenes::BuildFn> builds, int first = 0);
  // The build of a level folder (relative to the source tree), scene `first` loaded at once.
  Scene& LoadLevels(const std::string& folder, int first = 0);

  Scene& scene() { return *engine_->ActiveScene(); }
  Engine& engine() { return *engine_; }

  void StepFrames(int frames);
  void StepSeconds(double seconds);
  // Steps until pred() holds; fails the test after maxSeconds of game frames.
  bool RunUntil(const std::function<bool()>& pred, double maxSeconds = 30);
  // A press and release at a reference-screen point (y up) within one frame.
  void TapAt(glm::vec2 point);
  void Click(Button& button);
  int HapticCount(const std::string& pattern) const;
  std::vector<nlohmann::json> TraceEvents(const std::string& kind) const;

  std::unique_ptr<Store> store_;
  LogCapture log_;

 private:
  CodeScenes codeScenes_;
  std::unique_ptr<LevelLibrary> levels_;
  std::unique_ptr<Engine> engine_;
  std::vector<std::function<void()>> pendingInput_;
};

}  // namespace dt::test
