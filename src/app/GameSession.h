#pragma once
// One run of the game: the services set up from the options, the level folder, the engine and
// a front end that drives frames (the headless virtual clock, the input script, the window).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/InputScript.h"
#include "app/Options.h"

namespace dt {

class AnalyticsClient;
class Engine;
class InputRecorder;
class LevelLibrary;
class Store;

class GameSession {
 public:
  explicit GameSession(Options options);
  ~GameSession();

  // Runs to the end; returns the exit code.
  int Run();
  // The play recorded so far as an input script (empty when nothing is recorded).
  [[nodiscard]] std::string RecordedScript() const;

 private:
  bool SetUp(std::string* error);
  int RunHeadless(const std::vector<ScriptCommand>& script);
  int RunWindow(const std::vector<ScriptCommand>& script);
  // Plays options_.autoplay levels with the bot through `step`; prints the summary.
  int RunAutoplay(const std::function<void(const std::function<void()>&)>& step);
  // Runs one frame of 1/60 s (headless) with the input given.
  void StepFrame();
  bool ReachedTimeLimit() const;
  // --record: every input the game gets from now on is noted, frame by frame.
  void StartRecording();
  // Before and after each frame of a recorded run.
  void RecordScreen();
  void RecordFrame();
  // Writes the recording; false with a message when the file cannot be written.
  bool FinishRecording();

  Options options_;
  std::unique_ptr<Store> store_;
  std::unique_ptr<AnalyticsClient> analytics_;
  std::unique_ptr<LevelLibrary> levels_;
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<InputRecorder> recorder_;
  std::uint64_t seed_ = 0;  // the seed this run plays with
  friend class ScriptRunner;
};

}  // namespace dt
