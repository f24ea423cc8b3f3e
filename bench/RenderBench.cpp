// Wall time of one drawn frame at 720x1280 under SDL_VIDEODRIVER=offscreen (draw, swap, and a
// wait until the GPU is done), with a level mid-walk on screen (board, character, dice tray,
// HUD; and once more on a shipped level, with its world around the track), beside a frame that only
// clears and swaps a window with the same GL context. The game frame itself runs with the timer
// paused. Run it with SDL_VIDEODRIVER=offscreen (scripts/bench does) or on a display.
//
// RenderBench --first-clear-frame only opens a clear-only window (one context, no
// multisampling), shows one frame, prints "> first frame" and exits: the start-up floor of any
// program that opens such a window.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include "platform/Scene.h"
#include "render/WindowFrontEnd.h"
#include "support/BenchGame.h"
#include "support/ClearOnlyWindow.h"

namespace dt {
namespace {

constexpr int kWidth = 720;
constexpr int kHeight = 1280;

// The game's own window (vsync, 4x multisampling) at 720x1280, drawing every frame even where
// it repeats the last; nullptr, with the benchmark skipped, when none opens.
std::unique_ptr<WindowFrontEnd> OpenGameWindow(benchmark::State& state) {
  WindowFrontEnd::Options options;
  options.skipRepeatedFrames = false;
  options.width = kWidth;
  options.height = kHeight;
  std::string error;
  auto window = WindowFrontEnd::Open(options, &error);
  if (!window) state.SkipWithError(error.c_str());
  return window;
}

// The timed part of a frame: drawing, the swap and the wait until the GPU is done.
void DrawAndFinish(WindowFrontEnd& window, const Scene& scene) {
  window.Draw(scene);
  window.Present();
  window.Finish();
}

// A walk on level 6, drawn frame after frame.
void RenderWalkFrames(benchmark::State& state, BenchGame::Levels levels) {
  try {
    BenchGame game(7, levels);
    game.StartWalk(BenchGame::kWalkTiles);
    auto window = OpenGameWindow(state);
    if (!window) return;
    for (auto _ : state) {
      state.PauseTiming();
      (void)window->PumpEvents();
      game.Frame();
      if (!game.Walking()) game.StartWalk(BenchGame::kWalkTiles);
      state.ResumeTiming();
      DrawAndFinish(*window, game.scene());
    }
    state.counters["draw_calls"] = window->Stats().meshDrawCalls;
    state.counters["triangles"] = static_cast<double>(window->Stats().meshTriangles);
    state.counters["world_sprites"] = static_cast<double>(window->Stats().worldSprites);
    state.counters["ui_vertices"] = static_cast<double>(window->Stats().uiVertices);
    state.counters["drawable_w"] = window->DrawableWidth();
    state.counters["drawable_h"] = window->DrawableHeight();
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
  }
}
// The board alone: the six earlier levels have no world around the track, so this figure stays
// comparable with the first measurements.
void BM_RenderFrame(benchmark::State& state) {
  RenderWalkFrames(state, BenchGame::Levels::kSixEarlier);
}
BENCHMARK(BM_RenderFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// What a player sees: the shipped level 6 with its world (ground, hills, trees, houses, lamps).
void BM_RenderFrameShippedLevel(benchmark::State& state) {
  RenderWalkFrames(state, BenchGame::Levels::kShipped);
}
BENCHMARK(BM_RenderFrameShippedLevel)->Unit(benchmark::kMillisecond)->UseRealTime();

// The start menu a fresh game shows and waits on: what an idle game draws sixty times a second.
void BM_MenuFrame(benchmark::State& state) {
  try {
    BenchGame game;
    // The menu does not move: without the window's repeat skipping every frame is drawn.
    auto window = OpenGameWindow(state);
    if (!window) return;
    for (auto _ : state) {
      state.PauseTiming();
      (void)window->PumpEvents();
      game.Frame();
      state.ResumeTiming();
      DrawAndFinish(*window, game.scene());
    }
    state.counters["ui_vertices"] = static_cast<double>(window->Stats().uiVertices);
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
  }
}
BENCHMARK(BM_MenuFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The dice choice on level 6: the tray over the board, both dice risen and waiting to be picked.
void BM_RenderDiceChoice(benchmark::State& state) {
  try {
    BenchGame game(7);
    game.OpenChoice();
    auto window = OpenGameWindow(state);
    if (!window) return;
    for (auto _ : state) {
      state.PauseTiming();
      (void)window->PumpEvents();
      game.Frame();
      state.ResumeTiming();
      DrawAndFinish(*window, game.scene());
    }
    state.counters["draw_calls"] = window->Stats().meshDrawCalls;
    state.counters["triangles"] = static_cast<double>(window->Stats().meshTriangles);
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
  }
}
BENCHMARK(BM_RenderDiceChoice)->Unit(benchmark::kMillisecond)->UseRealTime();

// The window the front end settles on: multisampled, unless the rasteriser is software.
std::unique_ptr<ClearOnlyWindow> OpenLikeFrontEnd(std::string* error) {
  auto window =
      ClearOnlyWindow::Open(kWidth, kHeight, WindowFrontEnd::Options{}.multisample, error);
  if (window && window->IsSoftwareRenderer()) {
    window.reset();
    window = ClearOnlyWindow::Open(kWidth, kHeight, 0, error);
  }
  return window;
}

void BM_ClearOnlyFrame(benchmark::State& state) {
  std::string error;
  auto window = OpenLikeFrontEnd(&error);
  if (!window) {
    state.SkipWithError(error.c_str());
    return;
  }
  for (auto _ : state) window->Frame();
}
BENCHMARK(BM_ClearOnlyFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace dt

int main(int argc, char** argv) {
  if (argc == 2 && std::string(argv[1]) == "--first-clear-frame") {
    // One context, without multisampling: the cheapest window of this kind.
    std::string error;
    auto window = dt::ClearOnlyWindow::Open(dt::kWidth, dt::kHeight, 0, &error);
    if (!window) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
    window->Frame();
    std::printf("> first frame\n");
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
