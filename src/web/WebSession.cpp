// The browser's game loop: one game frame per animation frame with the real frame time, or, for
// input scripts and the bot, frames of the fixed 1/60 s step as fast as the page allows (drawn
// whenever an animation frame is due), so a script gives the same game as a headless run.

#include <emscripten/emscripten.h>

#include <cstdio>
#include <utility>

#include "app/GameSession.h"
#include "app/GameTypes.h"
#include "app/InputRecorder.h"
#include "app/ScriptRunner.h"
#include "flow/LevelLoader.h"
#include "platform/DeveloperMode.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Haptics.h"
#include "platform/InputField.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/Sound.h"
#include "platform/Store.h"
#include "web/WebFrontEnd.h"
#include "web/WebStoreWatch.h"

// clang-format off
EM_JS(void, dt_show_error, (const char* message), {
  if (Module.dicetrailShowError) Module.dicetrailShowError(UTF8ToString(message));
});
EM_JS(void, dt_page_ready, (), {
  if (Module.dicetrailReady) Module.dicetrailReady();
});
// A run that ends (an input script, the bot) tells the page with its exit code: main() returning
// after the loop has yielded to the browser does not end the program by itself.
EM_JS(void, dt_run_finished, (int code), {
  if (Module.onExit) Module.onExit(code);
});
// Main-thread milliseconds of the last frames (game and draw calls), read by the benchmarks.
EM_JS(void, dt_record_frame, (double ms), {
  const times = Module.dicetrailFrameMs = Module.dicetrailFrameMs || [];
  times.push(ms);
  if (times.length > 1200) times.splice(0, times.length - 1200);
});
// clang-format on

namespace dt {
namespace {
constexpr double kFixedFrame = 1.0 / 60.0;
// The session whose recording the page's developer download reads.
GameSession* recordedSession = nullptr;
// A fast run gives the page a turn at least this often, so its events and console keep flowing.
constexpr double kFastSliceSeconds = 0.010;
}  // namespace

int GameSession::RunWindow(const std::vector<ScriptCommand>& script) {
  WebFrontEnd::MarkStartPoint("dicetrail-session");
  std::string error;
  // No face named: the game's own, packed at its system path, as on the desktop.
  auto window = WebFrontEnd::Open("", &error);
  if (!window) {
    std::fprintf(stderr, "dicetrail: %s\n", error.c_str());
    dt_show_error(error.c_str());
    return kExitError;
  }
  WebFrontEnd* front = window.get();
  Haptics::SetDevice([front](HapticPattern pattern) { front->Vibrate(pattern); });
  Sound::SetDevice([front](std::string_view name) { front->PlaySound(name); });
  const bool scripted = !script.empty();
  const bool fast = scripted || options_.autoplay > 0;
  // A developer's play is recorded for the page's download, on the fixed frame step (one step
  // per animation frame), so that its script replays it frame for frame.
  const bool recording = !fast && DeveloperMode::Enabled();
  // A player's tab goes on from a level won in another tab, instead of playing an old one (whose
  // win would then write over that tab's money and power).
  const bool followOtherTabs = !fast && !recording;
  // (A recording keeps to the motion its replay will have.)
  front->SetFollowsPage(!fast && !recording);
  if (followOtherTabs) WatchForChangesElsewhere(*store_, LevelLoader::kCurrentLevelIndexKey);
  if (recording) {
    StartRecording();
    recordedSession = this;
    front->SetTypingHook([this](const InputField& field) {
      recorder_->Typed(PathOf(field.gameObject()), field.GetText());
    });
  }
  bool drew = false;
  bool drawnOnce = false;
  engine_->SetDrawHook([&](Scene& scene) {
    if (fast && !front->FrameDue()) return;
    if (!std::exchange(drawnOnce, true)) WebFrontEnd::MarkStartPoint("dicetrail-first-draw");
    front->Draw(scene);
    drew = true;
  });
  double last = front->Seconds();
  double lastYield = last;
  bool ready = false;
  auto step = [&](const std::function<void()>& feed) {
    if (followOtherTabs && TakeChangeElsewhere()) {
      Log::Info("The save's level was changed in another tab; this tab goes on from there.");
      engine_->LoadSceneNow(0);
    }
    front->PumpEvents();
    if (feed) feed();
    const double now = front->Seconds();
    double dt = fast || recording ? kFixedFrame : now - last;
    last = now;
    if (front->IsPaused() && !scripted) {
      // A recording has no frame of no time: a hidden page runs no frame at all.
      if (recording) {
        front->Yield(false);
        return;
      }
      dt = 0;
    }
    drew = false;
    RecordScreen();
    engine_->Frame(dt);
    RecordFrame();
    dt_record_frame((front->Seconds() - now) * 1000.0);
    if (!ready && drew) {
      ready = true;
      dt_page_ready();
    }
    if (!fast) {
      front->Yield(false);
    } else if (drew || front->Seconds() - lastYield > kFastSliceSeconds) {
      front->Yield(true);
      lastYield = front->Seconds();
    }
  };
  int code = kExitOk;
  if (options_.autoplay > 0) {
    code = RunAutoplay(step);
  } else if (scripted) {
    ScriptRunner runner(*engine_, AllTypes(), step, kFixedFrame);
    bool quit = false;
    if (!runner.Run(script, &error, &quit)) {
      std::fprintf(stderr, "dicetrail: %s: %s\n", options_.input.c_str(), error.c_str());
      code = kExitScriptFailed;
    }
  } else {
    for (;;) step({});
  }
  engine_->SetDrawHook(nullptr);
  front->SetTypingHook(nullptr);
  recordedSession = nullptr;
  Haptics::SetDevice(nullptr);
  Sound::SetDevice(nullptr);
  std::fflush(stdout);
  dt_run_finished(code);
  return code;
}

}  // namespace dt

// The developer's play so far as an input script (empty when nothing is recorded), for the
// page's download.
extern "C" EMSCRIPTEN_KEEPALIVE const char* dicetrail_recording() {
  static std::string text;
  text = dt::recordedSession ? dt::recordedSession->RecordedScript() : std::string();
  return text.c_str();
}
