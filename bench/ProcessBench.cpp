// The game binary as a person starts it. Start-up: from process start to the first interactive
// frame (an input script waits until the start menu is shown, which is then waiting for its tap,
// and prints a line; the time is taken when that line arrives), headless and in an offscreen
// window. Simulation speed and peak memory of a 20-level headless autoplay; peak memory of an
// autoplay in the offscreen window; the stripped binary's size.
//
// Each iteration is one run of the binary (manual time = the measured wall time), so the
// medians over repetitions are medians over runs.
#include <benchmark/benchmark.h>
#include <sched.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "support/ChildProcess.h"

namespace dt {
namespace {

namespace fs = std::filesystem;

const std::vector<std::string> kOffscreen = {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy"};
constexpr const char* kMenuMarker = "> MenuView";

// A scratch folder for saves and the script, removed at exit.
class Scratch {
 public:
  Scratch() {
    char name[] = "/tmp/dicetrail-bench-XXXXXX";
    if (mkdtemp(name)) folder_ = name;
    std::ofstream(Path("menu.script")) << "until MenuView\nprint MenuView._levelCounter\nquit\n";
  }
  ~Scratch() {
    std::error_code ignored;
    if (!folder_.empty()) fs::remove_all(folder_, ignored);
  }
  [[nodiscard]] std::string Path(const std::string& name) const { return folder_ + "/" + name; }
  // A save that does not exist yet (and no analytics outbox beside it, nor their WALs).
  [[nodiscard]] std::string FreshSave(const std::string& name) const {
    std::error_code ignored;
    for (const char* file : {"", "-analytics"}) {
      for (const char* suffix : {"", "-wal", "-shm"}) {
        fs::remove(Path(name + file + suffix), ignored);
      }
    }
    return Path(name);
  }

 private:
  std::string folder_;
};

Scratch& TheScratch() {
  static Scratch scratch;
  return scratch;
}

bool Check(benchmark::State& state, const ChildResult& run) {
  if (run.started && run.exitCode == 0) return true;
  const std::string tail =
      run.output.size() > 400 ? run.output.substr(run.output.size() - 400) : run.output;
  state.SkipWithError(("the game failed: " + tail).c_str());
  return false;
}

void Startup(benchmark::State& state, bool windowed) {
  const Scratch& scratch = TheScratch();
  std::vector<std::string> args = {DICETRAIL_BINARY,
                                   "--seed",
                                   "7",
                                   "--save",
                                   scratch.Path(windowed ? "window.db" : "headless.db"),
                                   "--input",
                                   scratch.Path("menu.script")};
  if (!windowed) args.insert(args.begin() + 1, "--headless");
  for (auto _ : state) {
    const ChildResult run =
        ChildProcess::Run(args, windowed ? kOffscreen : std::vector<std::string>{}, kMenuMarker);
    if (!Check(state, run)) return;
    if (run.markerSeconds < 0) {
      state.SkipWithError("the start menu was never shown");
      return;
    }
    if (windowed && run.output.find("no window") != std::string::npos) {
      state.SkipWithError("no offscreen window could be opened");
      return;
    }
    state.SetIterationTime(run.markerSeconds);
    state.counters["exit_ms"] = run.exitSeconds * 1e3;
    state.counters["peak_rss_mb"] = run.maxResidentMb;
  }
}

void BM_StartupHeadless(benchmark::State& state) {
  Startup(state, false);
}
BENCHMARK(BM_StartupHeadless)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_StartupWindowed(benchmark::State& state) {
  Startup(state, true);
}
BENCHMARK(BM_StartupWindowed)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

#ifdef DICETRAIL_RENDER_BENCH
// The floor under the windowed start-up: a program that only opens the same kind of window and
// shows one cleared frame (SDL, EGL and the GL driver loading and starting).
void BM_StartupClearOnlyWindow(benchmark::State& state) {
  for (auto _ : state) {
    const ChildResult run = ChildProcess::Run({DICETRAIL_RENDER_BENCH, "--first-clear-frame"},
                                              kOffscreen, "> first frame");
    if (!Check(state, run)) return;
    if (run.markerSeconds < 0) {
      state.SkipWithError("the clear-only window showed no frame");
      return;
    }
    state.SetIterationTime(run.markerSeconds);
    state.counters["peak_rss_mb"] = run.maxResidentMb;
  }
}
BENCHMARK(BM_StartupClearOnlyWindow)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
#endif

double GameSeconds(const std::string& output) {
  static const std::regex total(R"(total: .* ([0-9.]+) s of game time)");
  std::smatch match;
  return std::regex_search(output, match, total) ? std::stod(match[1]) : 0.0;
}

// Twenty levels played by the bot, headless, from a fresh save, on one core (the core this
// benchmark runs on; the game's threads share it).
void BM_Autoplay20Headless(benchmark::State& state) {
  const Scratch& scratch = TheScratch();
  for (auto _ : state) {
    const std::vector<std::string> args = {"/usr/bin/taskset",
                                           "-c",
                                           std::to_string(sched_getcpu()),
                                           DICETRAIL_BINARY,
                                           "--headless",
                                           "--autoplay",
                                           "20",
                                           "--seed",
                                           "7",
                                           "--save",
                                           scratch.FreshSave("auto.db")};
    const ChildResult run = ChildProcess::Run(args, {}, "");
    if (!Check(state, run)) return;
    const double gameSeconds = GameSeconds(run.output);
    state.SetIterationTime(run.exitSeconds);
    state.counters["game_s"] = gameSeconds;
    state.counters["x_realtime_wall"] = gameSeconds / run.exitSeconds;
    state.counters["x_realtime_cpu"] = gameSeconds / run.cpuSeconds;
    state.counters["peak_rss_mb"] = run.maxResidentMb;
  }
}
BENCHMARK(BM_Autoplay20Headless)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The bot in the offscreen window: the window runs on the real clock, so this plays only the
// first 20 s of game time (level loads, all meshes and the text atlas in memory).
void BM_AutoplayWindowedMemory(benchmark::State& state) {
  const Scratch& scratch = TheScratch();
  for (auto _ : state) {
    const std::vector<std::string> args = {DICETRAIL_BINARY, "--window",
                                           "--autoplay",     "20",
                                           "--max-seconds",  "20",
                                           "--seed",         "7",
                                           "--save",         scratch.FreshSave("window-auto.db")};
    const ChildResult run = ChildProcess::Run(args, kOffscreen, "");
    if (!Check(state, run)) return;
    if (run.output.find("no window") != std::string::npos) {
      state.SkipWithError("no offscreen window could be opened");
      return;
    }
    state.SetIterationTime(run.exitSeconds);
    state.counters["game_s"] = GameSeconds(run.output);
    state.counters["peak_rss_mb"] = run.maxResidentMb;
  }
}
BENCHMARK(BM_AutoplayWindowedMemory)
    ->Iterations(1)
    ->Repetitions(3)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

// The game binary and, where the build has one, the window module beside it.
void BM_BinarySize(benchmark::State& state) {
  std::vector<std::string> files = {DICETRAIL_BINARY};
  const fs::path module = fs::path(DICETRAIL_BINARY).parent_path() / "dicetrail-window.so";
  if (fs::exists(module)) files.push_back(module.string());
  for (auto _ : state) {
    double stripped = 0;
    double unstripped = 0;
    double seconds = 0;
    for (const std::string& file : files) {
      const std::string out = TheScratch().Path(fs::path(file).filename().string() + "-stripped");
      const ChildResult run = ChildProcess::Run({"/usr/bin/strip", "-o", out, file}, {}, "");
      if (!Check(state, run)) return;
      seconds += run.exitSeconds;
      stripped += static_cast<double>(fs::file_size(out)) / 1e6;
      unstripped += static_cast<double>(fs::file_size(file)) / 1e6;
    }
    state.SetIterationTime(seconds);
    state.counters["stripped_mb"] = stripped;
    state.counters["unstripped_mb"] = unstripped;
  }
}
BENCHMARK(BM_BinarySize)->Iterations(1)->Repetitions(1)->UseManualTime();

}  // namespace
}  // namespace dt

BENCHMARK_MAIN();
