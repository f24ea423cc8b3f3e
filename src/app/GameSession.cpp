#include "app/GameSession.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>

#include "app/AutoplayBot.h"
#include "app/GameTypes.h"
#include "app/InputRecorder.h"
#include "app/LevelCheckCache.h"
#include "app/LevelRules.h"
#include "app/ScriptRunner.h"
#include "flow/LevelLoader.h"
#include "platform/AnalyticsClient.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/LevelLibrary.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/Screen.h"
#include "platform/SocialSdk.h"
#include "platform/Store.h"
#include "platform/TextFile.h"
#include "platform/Time.h"
#include "platform/Trace.h"
#include "platform/TypeRegistry.h"

#if DICETRAIL_HAS_WINDOW && !DICETRAIL_WEB
#define DICETRAIL_WINDOW_FRONT_END 1
#include "app/GameWindowLoader.h"
#include "platform/GameObject.h"
#include "platform/Haptics.h"
#include "platform/InputField.h"
#include "platform/Sound.h"
#endif

namespace dt {
namespace {
constexpr double kHeadlessFrame = 1.0 / 60.0;
// A paused window wakes this often even without events (the controller's rumble stops on time).
[[maybe_unused]] constexpr double kPausedWakeSeconds = 0.25;
// Headless with neither a script nor a limit would wait at the start menu for ever.
constexpr double kDefaultHeadlessSeconds = 10.0;
}  // namespace

GameSession::GameSession(Options options) : options_(std::move(options)) {}

GameSession::~GameSession() {
  if (recorder_) Input::SetObserver(nullptr);
  engine_.reset();
  if (AnalyticsClient::Instance() == analytics_.get()) AnalyticsClient::SetInstance(nullptr);
  analytics_.reset();
  Store::SetCurrent(nullptr);
  store_.reset();
  Trace::CloseFile();
  Log::CloseFile();
}

bool GameSession::SetUp(std::string* error) {
  if (!options_.log.empty() && !Log::OpenFile(options_.log)) {
    *error = "cannot write the log file " + options_.log;
    return false;
  }
  if (!options_.trace.empty() && !Trace::OpenFile(options_.trace)) {
    *error = "cannot write the trace file " + options_.trace;
    return false;
  }
  seed_ = options_.seed ? *options_.seed : std::random_device{}();
  Random::Seed(seed_);

  const std::string savePath = options_.save.empty() ? DefaultSavePath() : options_.save;
  store_ = Store::Open(savePath);
  if (store_->Refused()) {
    *error = store_->LastProblem();
    return false;
  }
  Store::SetCurrent(store_.get());

  if (!options_.noAnalytics) {
    AnalyticsClient::Settings settings;
    settings.endpointUrl = options_.analyticsUrl.empty()
                               ? AnalyticsClient::EndpointFromEnvironment()
                               : options_.analyticsUrl;
    settings.outboxPath = store_->InMemory() ? ":memory:" : savePath + "-analytics";
    settings.testCaFile = AnalyticsClient::TestCaFileFromEnvironment();
    if (!settings.testCaFile.empty()) {
      Log::Warning("analytics: also trusting the test certificates in " + settings.testCaFile);
    }
    analytics_ = std::make_unique<AnalyticsClient>(settings);
    AnalyticsClient::SetInstance(analytics_.get());
  }
  SocialSdk::Instance().SetFailInit(options_.socialFail);

  try {
    levels_ = std::make_unique<LevelLibrary>(
        options_.levels.empty() ? DefaultLevelsFolder() : options_.levels, AllTypes());
  } catch (const LoadError& e) {
    *error = e.what();
    return false;
  }
  // Every scene of the build is checked before the first starts, as `validate` checks it: a bad
  // file further on is found now, not after the player has won the levels before it. A clean
  // check of the same files by the same binary is remembered, and not done again. The browser
  // build's levels are packed into it and checked when it is built (web/app-shell.mjs runs
  // `validate` on them), so a phone does not repeat the check at every start.
#ifndef DICETRAIL_WEB
  const LevelCheckCache checks = LevelCheckCache::ForFolder(levels_->Folder());
  if (!checks.RemembersCleanCheck()) {
    // The start-up scene and the level it goes on to are played as the check built them.
    levels_->KeepCheckedScenes(
        {0, LevelLoader::SceneIndexOf(LevelLoader::CurrentLevelIndex(), levels_->SceneCount())});
    std::vector<std::string> problems = CheckLevelFolder(*levels_);
    if (!problems.empty()) {
      for (std::size_t i = 0; i + 1 < problems.size(); ++i)
        std::fprintf(stderr, "dicetrail: %s\n", problems[i].c_str());
      *error = problems.back();
      return false;
    }
    std::vector<LevelLibrary::FileRead> files;
    if (levels_->FilesRead(files)) checks.RememberCleanCheck(files);
  }
#endif
  engine_ = std::make_unique<Engine>(*levels_);
  engine_->AddFrameService([] { SocialSdk::Instance().Pump(); });
  return true;
}

bool GameSession::ReachedTimeLimit() const {
  // A limit of zero or less means no limit. The 1e-9 absorbs rounding in summed frame times, so a
  // clock a hair short of the limit does not cost one more frame.
  return options_.maxSeconds > 0 && Time::GameTimeExact() >= options_.maxSeconds - 1e-9;
}

int GameSession::Run() {
  std::vector<ScriptCommand> script;
  if (!options_.input.empty()) {
    std::string text;
    std::string error;
    if (!ReadTextFile(options_.input, kMaxTextFileBytes, text, error)) {
      std::fprintf(stderr, "dicetrail: cannot read the input script %s (%s)\n",
                   options_.input.c_str(), error.c_str());
      return kExitUsage;
    }
    if (!ParseInputScript(text, &script, &error)) {
      std::fprintf(stderr, "dicetrail: %s: %s\n", options_.input.c_str(), error.c_str());
      return kExitScriptFailed;
    }
    // A recording's seed replays its game, unless the command line names another.
    if (!options_.seed) options_.seed = ScriptSeed(script);
    const std::string build = ScriptBuild(script);
    const std::string here = BuildDescription();
    if (!build.empty() && build.substr(0, build.find(' ')) != here.substr(0, here.find(' '))) {
      std::fprintf(stderr, "dicetrail: %s was recorded with build %s; this is %s\n",
                   options_.input.c_str(), build.c_str(), here.c_str());
    }
  }
  [[maybe_unused]] const bool windowed =
      options_.autoplay > 0 ? options_.window && !options_.headless : !options_.headless;
#if DICETRAIL_WINDOW_FRONT_END
  // The window's libraries load while the store, the levels and the first scene are made.
  if (windowed) PreloadGameWindow();
#endif
  std::string error;
  if (!SetUp(&error)) {
    std::fprintf(stderr, "dicetrail: %s\n", error.c_str());
    return kExitError;
  }
  try {
    engine_->LoadSceneNow(0);
#if DICETRAIL_WINDOW_FRONT_END || DICETRAIL_WEB
    if (windowed) return RunWindow(script);
#endif
    return RunHeadless(script);
  } catch (const LoadError& e) {
    std::fprintf(stderr, "dicetrail: %s\n", e.what());
    return kExitError;
  }
}

void GameSession::StepFrame() {
  engine_->Frame(kHeadlessFrame);
}

void GameSession::StartRecording() {
  recorder_ = std::make_unique<InputRecorder>(seed_, BuildDescription());
  InputRecorder* recorder = recorder_.get();
  Input::SetObserver([recorder](Input::Event event, glm::vec2 position, Key key) {
    if (event == Input::Event::Key)
      recorder->KeyPressed(key);
    else
      recorder->Pointer(event, position);
  });
}

void GameSession::RecordScreen() {
  if (recorder_) recorder_->ScreenIs(Screen::Bounds());
}

void GameSession::RecordFrame() {
  if (recorder_) recorder_->EndFrame();
}

bool GameSession::FinishRecording() {
  if (!recorder_ || options_.record.empty()) return true;
  std::ofstream out(options_.record, std::ios::binary | std::ios::trunc);
  out << recorder_->Script();
  out.flush();
  if (out) return true;
  std::fprintf(stderr, "dicetrail: cannot write the recording %s\n", options_.record.c_str());
  return false;
}

std::string GameSession::RecordedScript() const {
  return recorder_ ? recorder_->Script() : std::string();
}

int GameSession::RunHeadless(const std::vector<ScriptCommand>& script) {
  if (!options_.record.empty()) StartRecording();
  auto step = [this](const std::function<void()>& feed) {
    Input::BeginFrame();
    if (feed) feed();
    RecordScreen();
    StepFrame();
    RecordFrame();
  };
  auto finish = [this](int code) {
    return FinishRecording() || code != kExitOk ? code : kExitError;
  };
  if (options_.autoplay > 0) return finish(RunAutoplay(step));
  if (!script.empty()) {
    ScriptRunner runner(*engine_, AllTypes(), step, kHeadlessFrame);
    runner.SetMaxSeconds(options_.maxSeconds);
    if (recorder_) {
      runner.SetTypeObserver([this](const std::string& path, const std::string& text) {
        recorder_->Typed(path, text);
      });
    }
    std::string error;
    bool quit = false;
    if (!runner.Run(script, &error, &quit)) {
      std::fprintf(stderr, "dicetrail: %s: %s\n", options_.input.c_str(), error.c_str());
      return finish(kExitScriptFailed);
    }
    if (quit || options_.maxSeconds <= 0) return finish(kExitOk);
  }
  const double limit = options_.maxSeconds > 0 ? options_.maxSeconds : kDefaultHeadlessSeconds;
  while (Time::GameTimeExact() < limit - 1e-9) step({});
  return finish(kExitOk);
}

int GameSession::RunAutoplay(const std::function<void(const std::function<void()>&)>& step) {
  // A level the bot cannot finish in this much game time is a soft-lock.
  constexpr double kSoftLockSeconds = 1200.0;
  AutoplayBot bot(options_.botSkill, options_.seed ? *options_.seed : 0);
  std::size_t printed = 0;
  int code = kExitOk;
  while (static_cast<int>(bot.Levels().size()) < options_.autoplay) {
    std::optional<glm::vec2> tap = bot.Decide(*engine_->ActiveScene());
    step([&] {
      if (tap) {
        Input::PointerDown(*tap);
        Input::PointerUp(*tap);
      }
    });
    for (; printed < bot.Levels().size(); ++printed)
      std::printf("%s\n", AutoplayBot::FormatSummary(bot.Levels()[printed]).c_str());
    if (bot.SecondsInLevel() > kSoftLockSeconds) {
      std::fprintf(stderr, "dicetrail: the bot made no progress for %.0f s of game time\n",
                   kSoftLockSeconds);
      code = kExitError;
      break;
    }
    if (ReachedTimeLimit()) break;
  }
  std::printf("%s\n", AutoplayBot::FormatTotal(bot.Levels()).c_str());
  std::fflush(stdout);
  return code;
}

#if DICETRAIL_WINDOW_FRONT_END
int GameSession::RunWindow(const std::vector<ScriptCommand>& script) {
  GameWindow::Options windowOptions;
  windowOptions.width = options_.width;
  windowOptions.height = options_.height;
  windowOptions.maxFps = options_.maxFps;
  std::string error;
  auto window = OpenGameWindow(windowOptions, &error);
  if (!window) {
    std::fprintf(stderr, "dicetrail: no window (%s); running headless\n", error.c_str());
    return RunHeadless(script);
  }
  GameWindow* front = window.get();
  Haptics::SetDevice([front](HapticPattern pattern) { front->SetRumble(pattern); });
  Sound::SetDevice([front](std::string_view name) { front->PlaySound(name); });
  engine_->SetDrawHook([front](Scene& scene) { front->Draw(scene); });
  double last = front->Seconds();
  bool closed = false;
  // Scripted window runs use the fixed frame step too, so they match headless runs; so does a
  // recorded play, so that its script replays it frame for frame.
  const bool scripted = !script.empty();
  const bool recording = !options_.record.empty();
  const bool fixedStep = scripted || recording;
  if (recording) {
    StartRecording();
    front->SetTypingHook([this](const InputField& field) {
      recorder_->Typed(PathOf(field.gameObject()), field.GetText());
    });
  }
  auto step = [&](const std::function<void()>& feed) {
    closed = closed || !front->PumpEvents();
    if (!scripted && front->IsPaused()) {
      // Nobody watches a paused game: sleep until the window is back instead of drawing.
      while (!closed && front->IsPaused()) closed = !front->WaitThenPumpEvents(kPausedWakeSeconds);
      last = front->Seconds();
    }
    if (feed) feed();
    double now = front->Seconds();
    double dt = fixedStep ? kHeadlessFrame : now - last;
    last = now;
    if (front->IsPaused() && !scripted) {
      // Only a window closed while paused gets here; a recording has no frame of no time.
      if (recording) return;
      dt = 0;
    }
    RecordScreen();
    engine_->Frame(dt);
    RecordFrame();
    front->Present();
  };
  int code = kExitOk;
  if (options_.autoplay > 0) {
    code = RunAutoplay(step);
  } else if (scripted) {
    ScriptRunner runner(*engine_, AllTypes(), step, kHeadlessFrame);
    runner.SetMaxSeconds(options_.maxSeconds);
    if (recording) {
      // The script's input goes through the window's event queue, as a person's does, so the
      // recording is what the window made of it.
      auto at = [front](glm::vec2 reference) {
        const glm::vec2 p = front->WindowPointOf(reference);
        return std::pair(static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y)));
      };
      runner.SetRoute({[front, at](Input::Event event, glm::vec2 reference) {
                         const auto [x, y] = at(reference);
                         if (event == Input::Event::Move)
                           front->InjectMouseMotion(x, y);
                         else
                           front->InjectMouseButton(x, y, event == Input::Event::Down);
                       },
                       [front](Key key) { front->InjectKey(key); }});
      runner.SetTypeObserver([this](const std::string& path, const std::string& text) {
        recorder_->Typed(path, text);
      });
    }
    bool quit = false;
    if (!runner.Run(script, &error, &quit)) {
      std::fprintf(stderr, "dicetrail: %s: %s\n", options_.input.c_str(), error.c_str());
      code = kExitScriptFailed;
    }
  } else {
    while (!closed && !ReachedTimeLimit()) step({});
  }
  if (!options_.screenshot.empty()) {
    // The last frame is drawn again and read back before any swap, so the file shows it.
    front->Draw(*engine_->ActiveScene());
    if (!front->SaveScreenshot(options_.screenshot)) {
      std::fprintf(stderr, "dicetrail: cannot write the screenshot %s\n",
                   options_.screenshot.c_str());
      if (code == kExitOk) code = kExitError;
    }
  }
  front->SetTypingHook(nullptr);
  Haptics::SetDevice(nullptr);
  Sound::SetDevice(nullptr);
  if (!FinishRecording() && code == kExitOk) code = kExitError;
  return code;
}
#elif !DICETRAIL_WEB
int GameSession::RunWindow(const std::vector<ScriptCommand>& script) {
  return RunHeadless(script);
}
#endif  // the browser build's RunWindow is in src/web/WebSession.cpp

}  // namespace dt
