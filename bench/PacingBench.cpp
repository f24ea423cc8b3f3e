// What a window costs on a display whose swap does not wait (Xvfb with software GL, where
// vsync is ignored): CPU time of all the game's threads over 10 s at the idle start menu and
// paused after the window lost the focus (the game binary, as a person starts it), and, in
// this process, CPU time and the spread of the intervals between presented frames while the
// character walks (the window front end at the display's rate, 60 Hz under Xvfb).
//
// Needs DISPLAY (scripts/bench starts an Xvfb for it) and xdotool for the focus change.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "render/WindowFrontEnd.h"
#include "support/BenchGame.h"
#include "support/ChildProcess.h"
#include "support/SampledProcess.h"

namespace dt {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr double kSettleSeconds = 3;  // start-up, the first frames, the pacer's probe
constexpr double kSampleSeconds = 10;
const std::vector<std::string> kQuietAudio = {"SDL_AUDIODRIVER=dummy"};

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void Wait(double seconds) {
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

bool HasDisplay(benchmark::State& state) {
  if (std::getenv("DISPLAY")) return true;
  state.SkipWithError("needs DISPLAY (an Xvfb; scripts/bench starts one)");
  return false;
}

// A fresh save each run, so the game always starts at the first level's start menu.
std::string FreshSave() {
  const fs::path folder = fs::temp_directory_path() / "dicetrail-pacing-bench";
  std::error_code ignored;
  fs::remove_all(folder, ignored);
  fs::create_directories(folder, ignored);
  return (folder / "save.db").string();
}

std::string LogPath() {
  return (fs::temp_directory_path() / "dicetrail-pacing-bench.log").string();
}

// The game binary started with a fresh save and left at the start menu; `beforeSample` runs
// once it has settled. Counts CPU time over kSampleSeconds after that.
void GameCpu(benchmark::State& state, const std::function<bool()>& beforeSample) {
  if (!HasDisplay(state)) return;
  for (auto _ : state) {
    SampledProcess game({DICETRAIL_BINARY, "--save", FreshSave()}, kQuietAudio, LogPath());
    Wait(kSettleSeconds);
    if (!game.Running()) {
      state.SkipWithError(("the game ended early; see " + LogPath()).c_str());
      return;
    }
    if (beforeSample && !beforeSample()) {
      state.SkipWithError("xdotool could not move the focus");
      return;
    }
    const double cpuBefore = game.CpuSeconds();
    const Clock::time_point start = Clock::now();
    Wait(kSampleSeconds);
    const double cpu = game.CpuSeconds() - cpuBefore;
    const double wall = SecondsSince(start);
    state.counters["game_threads"] = game.Threads();
    if (cpuBefore < 0 || game.Stop() != 0) {
      state.SkipWithError(("the game failed; see " + LogPath()).c_str());
      return;
    }
    state.SetIterationTime(wall);
    state.counters["cores"] = cpu / wall;
  }
}

void BM_CpuIdleMenuWindow(benchmark::State& state) {
  GameCpu(state, nullptr);
}
BENCHMARK(BM_CpuIdleMenuWindow)
    ->Iterations(1)
    ->Repetitions(3)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

// Without a window manager the focus goes where it is put: on the root window, the game's
// window loses it.
void BM_CpuPausedOnFocusLoss(benchmark::State& state) {
  GameCpu(state, [] {
    const ChildResult run = ChildProcess::Run(
        {"/usr/bin/xdotool", "search", "--maxdepth", "0", "--name", "", "windowfocus"}, {}, "");
    Wait(0.5);  // the focus event reaches the game
    return run.started && run.exitCode == 0;
  });
}
BENCHMARK(BM_CpuPausedOnFocusLoss)
    ->Iterations(1)
    ->Repetitions(3)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

double CpuSecondsOfThisProcess() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](timeval t) { return static_cast<double>(t.tv_sec) + t.tv_usec * 1e-6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double Percentile(std::vector<double> values, double fraction) {
  std::sort(values.begin(), values.end());
  const auto rank = static_cast<std::size_t>(std::ceil(fraction * values.size()));
  return values[std::clamp<std::size_t>(rank, 1, values.size()) - 1];
}

// The level mid-walk drawn in the game's own window at the display's rate; a walk that ends is
// started again, and the restart (a level load and a throw, run without drawing) is left out
// of both the CPU time and the intervals.
void BM_WalkWindowAtDisplayRate(benchmark::State& state) {
  if (!HasDisplay(state)) return;
  try {
    BenchGame game;
    game.StartWalk(BenchGame::kWalkTiles);
    WindowFrontEnd::Options options;  // the game's own, pacing included
    std::string error;
    auto window = WindowFrontEnd::Open(options, &error);
    if (!window) {
      state.SkipWithError(error.c_str());
      return;
    }
    auto frame = [&] {
      (void)window->PumpEvents();
      game.Frame();
      window->Draw(game.scene());
      window->Present();
    };
    const Clock::time_point settling = Clock::now();
    while (SecondsSince(settling) < kSettleSeconds) frame();
    for (auto _ : state) {
      std::vector<double> intervals;
      double cpu = 0, wall = 0;
      double cpuMark = CpuSecondsOfThisProcess();
      Clock::time_point wallMark = Clock::now();
      Clock::time_point lastPresented = wallMark;
      while (wall + SecondsSince(wallMark) < kSampleSeconds) {
        if (!game.Walking()) {
          cpu += CpuSecondsOfThisProcess() - cpuMark;
          wall += SecondsSince(wallMark);
          game.StartWalk(BenchGame::kWalkTiles);
          frame();  // the first frame after the restart draws what the load changed
          cpuMark = CpuSecondsOfThisProcess();
          wallMark = lastPresented = Clock::now();
          continue;
        }
        frame();
        const Clock::time_point now = Clock::now();
        intervals.push_back(std::chrono::duration<double>(now - lastPresented).count());
        lastPresented = now;
      }
      cpu += CpuSecondsOfThisProcess() - cpuMark;
      wall += SecondsSince(wallMark);
      if (intervals.empty()) {
        state.SkipWithError("no frame was presented");
        return;
      }
      state.SetIterationTime(wall);
      state.counters["cores"] = cpu / wall;
      state.counters["frames"] = static_cast<double>(intervals.size());
      state.counters["interval_p50_ms"] = Percentile(intervals, 0.5) * 1e3;
      state.counters["interval_p99_ms"] = Percentile(intervals, 0.99) * 1e3;
    }
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
  }
}
BENCHMARK(BM_WalkWindowAtDisplayRate)
    ->Iterations(1)
    ->Repetitions(3)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

}  // namespace
}  // namespace dt

BENCHMARK_MAIN();
