// Heap allocations per frame in steady state: the global operator new is replaced by one that
// counts what the main thread allocates while the game runs a frame in a named state (the
// character walking, dice in flight, a fight's meter swinging, a dialog waiting, the coins of a
// payment flying out of the money counter). Scene loads
// and the input that brings the game into a state are not counted; nor is the frame in which a
// state ends (the dice land, the walk arrives), which is reported apart as per state change.
//
// DICETRAIL_ALLOC_SITES=1 also records the call stack of every allocation of the steady frames
// and prints the most frequent ones per state to stderr.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <new>
#include <string>

#include "support/AllocationSites.h"
#include "support/BenchGame.h"

namespace {

struct Counts {
  std::uint64_t allocations = 0;
  std::uint64_t bytes = 0;
};

// Only the benchmark's own thread counts (the analytics uploader runs beside it).
thread_local bool tCounting = false;
Counts gCounts;
bool gRecordSites = false;

void Count(std::size_t size) {
  if (!tCounting) return;
  ++gCounts.allocations;
  gCounts.bytes += size;
  if (gRecordSites) {
    tCounting = false;  // the stack walk must not count itself
    dt::AllocationSites::Record(size);
    tCounting = true;
  }
}

void* Allocate(std::size_t size) {
  Count(size);
  void* p = std::malloc(size == 0 ? 1 : size);
  if (!p) throw std::bad_alloc();
  return p;
}

void* AllocateAligned(std::size_t size, std::align_val_t alignment) {
  Count(size);
  const auto align = std::max(static_cast<std::size_t>(alignment), sizeof(void*));
  void* p = nullptr;
  if (posix_memalign(&p, align, size == 0 ? 1 : size) != 0) throw std::bad_alloc();
  return p;
}

}  // namespace

void* operator new(std::size_t size) {
  return Allocate(size);
}
void* operator new[](std::size_t size) {
  return Allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new(std::size_t size, std::align_val_t a) {
  return AllocateAligned(size, a);
}
void* operator new[](std::size_t size, std::align_val_t a) {
  return AllocateAligned(size, a);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
  std::free(p);
}

namespace dt {
namespace {

constexpr int kWarmUpFrames = 120;
constexpr int kCountedFrames = 1200;

// Runs frames in a state, rebuilding it (uncounted) whenever it ends, and reports the counts.
void CountFrames(benchmark::State& state, const std::string& name, BenchGame& game,
                 const std::function<bool()>& inState, const std::function<void()>& enter) {
  for (int i = 0; i < kWarmUpFrames; ++i) {
    game.Frame();
    if (!inState()) enter();
  }
  gCounts = {};
  Counts exits;
  std::uint64_t exitCount = 0;
  if (gRecordSites) AllocationSites::Clear();
  for (int i = 0; i < kCountedFrames; ++i) {
    const Counts before = gCounts;
    tCounting = true;
    game.Frame();
    tCounting = false;
    if (!inState()) {
      exits.allocations += gCounts.allocations - before.allocations;
      exits.bytes += gCounts.bytes - before.bytes;
      ++exitCount;
      if (gRecordSites) AllocationSites::Discard();
      enter();
    } else if (gRecordSites) {
      AllocationSites::Commit();
    }
  }
  const double frames = kCountedFrames - static_cast<double>(exitCount);
  state.counters["allocs_per_frame"] =
      static_cast<double>(gCounts.allocations - exits.allocations) / frames;
  state.counters["bytes_per_frame"] = static_cast<double>(gCounts.bytes - exits.bytes) / frames;
  state.counters["frames"] = frames;
  if (exitCount > 0) {
    state.counters["allocs_per_state_end"] =
        static_cast<double>(exits.allocations) / static_cast<double>(exitCount);
  }
  if (gRecordSites) {
    const auto steady = static_cast<std::uint64_t>(frames);
    std::fprintf(stderr, "\n== %s: where the %llu allocations of %llu steady frames come from\n",
                 name.c_str(),
                 static_cast<unsigned long long>(gCounts.allocations - exits.allocations),
                 static_cast<unsigned long long>(steady));
    std::fprintf(stderr, "%s", AllocationSites::Report(12, steady).c_str());
  }
}

void Run(benchmark::State& state, const std::string& name,
         const std::function<void(BenchGame&)>& enter,
         const std::function<bool(const BenchGame&)>& inState) {
  try {
    BenchGame game;
    enter(game);
    for (auto _ : state) {
      CountFrames(
          state, name, game, [&] { return inState(game); }, [&] { enter(game); });
    }
  } catch (const std::exception& e) {
    tCounting = false;
    state.SkipWithError(e.what());
  }
}

void BM_AllocsDiceFlight(benchmark::State& state) {
  Run(
      state, "dice flight", [](BenchGame& g) { g.StartThrow(); },
      [](const BenchGame& g) { return g.DiceInFlight(); });
}
BENCHMARK(BM_AllocsDiceFlight)->Iterations(1);

void BM_AllocsWalk(benchmark::State& state) {
  Run(
      state, "walk", [](BenchGame& g) { g.StartWalk(BenchGame::kWalkTiles); },
      [](const BenchGame& g) { return g.Walking(); });
}
BENCHMARK(BM_AllocsWalk)->Iterations(1);

void BM_AllocsFight(benchmark::State& state) {
  Run(
      state, "fight meter", [](BenchGame& g) { g.StartFight(); },
      [](const BenchGame& g) { return g.MeterSwinging(); });
}
BENCHMARK(BM_AllocsFight)->Iterations(1);

void BM_AllocsDialog(benchmark::State& state) {
  Run(
      state, "dialog", [](BenchGame& g) { g.OpenDialog(); },
      [](const BenchGame& g) { return g.DialogShown(); });
}
BENCHMARK(BM_AllocsDialog)->Iterations(1);

void BM_AllocsCoinsPaid(benchmark::State& state) {
  Run(
      state, "coins paid", [](BenchGame& g) { g.PayAtGym(); },
      [](const BenchGame& g) { return g.CoinsFlyingOut(); });
}
BENCHMARK(BM_AllocsCoinsPaid)->Iterations(1);

}  // namespace
}  // namespace dt

int main(int argc, char** argv) {
  const char* sites = std::getenv("DICETRAIL_ALLOC_SITES");
  gRecordSites = sites && std::string(sites) == "1";
  if (gRecordSites) dt::AllocationSites::Prepare();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
