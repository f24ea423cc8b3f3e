/*
 * Runs game scenes inside a test on virtual time, with global services put into a known state
 * first and restored afterwards. A load builds a fresh engine over code-built scenes or a level
 * folder, and must come before any stepping. Taps wait in a queue that the next frame drains, so
 * simulated input passes through the same frame loop as everything else. Checks then read the
 * recorded trace.
 */
#include "support/GameFixture.h"

#include "app/GameTypes.h"
#include "platform/DeveloperMode.h"
#include "platform/TraceRecording.h"
#include "platform/TypeRegistry.h"

namespace dt::test {

GameFixture::GameFixture() {
  Log::SetStdout(false);
  Time::Reset();
  Time::SetTimeScale(1.0f);
  Input::Reset();
  // Tests drive the game as an input script does, developer controls included.
  DeveloperMode::Set(true, true);
  Random::Seed(1234);
  Trace::SetRecording(true);
  Trace::ClearRecorded();
  store_ = Store::Open(":memory:");
  Store::SetCurrent(store_.get());
}

GameFixture::~GameFixture() {
  // The engine goes first, while the store is still current and the trace still records, in case
  // teardown uses them.
  engine_.reset();
  Store::SetCurrent(nullptr);
  Trace::SetRecording(false);
  Trace::ClearRecorded();
  Log::SetStdout(true);
}

Scene& GameFixture::LoadCodeScene(CodeScenes::BuildFn build) {
  return LoadCodeScenes({std::move(build)});
}

Scene& GameFixture::LoadCodeScenes(std::vector<CodeScenes::BuildFn> builds, int first) {
  // The old engine was built on codeScenes_, so it is destroyed before the scenes change.
  engine_.reset();
  codeScenes_.scenes = std::move(builds);
  engine_ = std::make_unique<Engine>(codeScenes_);
  engine_->LoadSceneNow(first);
  return scene();
}

Scene& GameFixture::LoadLevels(const std::string& folder, int first) {
  engine_.reset();
  levels_ =
      std::make_unique<LevelLibrary>(std::string(DICETRAIL_SOURCE_DIR) + "/" + folder, AllTypes());
  engine_ = std::make_unique<Engine>(*levels_);
  engine_->LoadSceneNow(first);
  return scene();
}

void GameFixture::StepFrames(int frames) {
  for (int i = 0; i < frames; ++i) {
    Input::BeginFrame();
    // Feeds run between BeginFrame and Frame so this frame sees them, and are cleared so they act
    // once.
    for (auto& feed : pendingInput_) feed();
    pendingInput_.clear();
    engine_->Frame(kFrame);
  }
}

void GameFixture::StepSeconds(double seconds) {
  // Adding 0.5 rounds to the nearest frame; plain truncation could lose one when the division
  // lands just below a whole number.
  StepFrames(static_cast<int>(seconds / kFrame + 0.5));
}

bool GameFixture::RunUntil(const std::function<bool()>& pred, double maxSeconds) {
  int limit = static_cast<int>(maxSeconds / kFrame);
  for (int i = 0; i < limit; ++i) {
    if (pred()) return true;
    StepFrames(1);
  }
  // Checks once more, since the loop ends on a step whose result is still untested.
  if (pred()) return true;
  ADD_FAILURE() << "condition not reached within " << maxSeconds << " s of game frames";
  return false;
}

void GameFixture::TapAt(glm::vec2 point) {
  pendingInput_.push_back([point] {
    Input::PointerDown(point);
    Input::PointerUp(point);
  });
  StepFrames(1);
}

void GameFixture::Click(Button& button) {
  glm::vec3 p = button.transform().Position();
  TapAt({p.x, p.y});
}

int GameFixture::HapticCount(const std::string& pattern) const {
  int n = 0;
  for (auto& e : Trace::Recorded())
    if (e["event"] == "haptic" && e["pattern"] == pattern) ++n;
  return n;
}

std::vector<nlohmann::json> GameFixture::TraceEvents(const std::string& kind) const {
  std::vector<nlohmann::json> found;
  for (auto& e : Trace::Recorded())
    if (e["event"] == kind) found.push_back(e);
  return found;
}

}  // namespace dt::test
