// The browser's game loop: one game frame per animation frame with the real frame time, or, for
// input scripts and the bot, frames of the fixed 1/60 s step as fast as the page allows (drawn
// whenever an animation frame is due), so a script gives the same game as a headless run.

#include <emscripten/emscripten.h>

#include <cstdio>

#include "app/GameSession.h"
#include "app/GameTypes.h"
#include "app/ScriptRunner.h"
#include "platform/Engine.h"
#include "platform/Haptics.h"
#include "platform/Scene.h"
#include "platform/Sound.h"
#include "web/WebFrontEnd.h"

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
// A fast run gives the page a turn at least this often, so its events and console keep flowing.
constexpr double kFastSliceSeconds = 0.010;
}  // namespace

int GameSession::RunWindow(const std::vector<ScriptCommand>& script) {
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
  front->SetFollowsPage(!fast);
  bool drew = false;
  engine_->SetDrawHook([&](Scene& scene) {
    if (fast && !front->FrameDue()) return;
    front->Draw(scene);
    drew = true;
  });
  double last = front->Seconds();
  double lastYield = last;
  bool ready = false;
  auto step = [&](const std::function<void()>& feed) {
    front->PumpEvents();
    if (feed) feed();
    const double now = front->Seconds();
    double dt = fast ? kFixedFrame : now - last;
    last = now;
    if (front->IsPaused() && !scripted) dt = 0;
    drew = false;
    engine_->Frame(dt);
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
  Haptics::SetDevice(nullptr);
  Sound::SetDevice(nullptr);
  std::fflush(stdout);
  dt_run_finished(code);
  return code;
}

}  // namespace dt
