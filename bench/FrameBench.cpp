// CPU time of one headless frame (game logic and physics, engine.Frame(1/60)) in the states a
// level spends its time in, and beside it the bare physics step of the same two dice alone:
// the floor a frame with dice in flight is held to. Frames run at 1/60 s and physics steps at
// 1/50 s, so five frames in six hold one physics step.
//
// Only frames in the named state are timed; going back into the state (a new throw, a new walk)
// runs with the timer paused.
#include <benchmark/benchmark.h>

#include <exception>

#include "platform/Engine.h"
#include "platform/PhysicsScene.h"
#include "platform/Scene.h"
#include "support/BenchGame.h"
#include "support/TwoDiceWorld.h"

namespace dt {
namespace {

void Fail(benchmark::State& state, const std::exception& e) {
  state.SkipWithError(e.what());
}

void BM_FrameDiceFlight(benchmark::State& state) {
  try {
    BenchGame game;
    game.StartThrow();
    int throws = 1;
    for (auto _ : state) {
      game.Frame();
      if (!game.DiceInFlight()) {
        state.PauseTiming();
        game.StartThrow();
        ++throws;
        state.ResumeTiming();
      }
    }
    state.counters["throws"] = throws;
    state.counters["bodies"] = game.scene().Physics().BodyCount();
  } catch (const std::exception& e) {
    Fail(state, e);
  }
}
BENCHMARK(BM_FrameDiceFlight)->Unit(benchmark::kMicrosecond);

void BM_FrameWalk(benchmark::State& state) {
  try {
    BenchGame game;
    game.StartWalk(BenchGame::kWalkTiles);
    for (auto _ : state) {
      game.Frame();
      if (!game.Walking()) {
        state.PauseTiming();
        game.StartWalk(BenchGame::kWalkTiles);
        state.ResumeTiming();
      }
    }
  } catch (const std::exception& e) {
    Fail(state, e);
  }
}
BENCHMARK(BM_FrameWalk)->Unit(benchmark::kMicrosecond);

// The gym dialog waiting for a click: it waits for ever, so no state needs rebuilding.
void BM_FrameDialog(benchmark::State& state) {
  try {
    BenchGame game;
    game.OpenDialog();
    for (auto _ : state) game.Frame();
    if (!game.DialogShown()) state.SkipWithError("the dialog closed during the benchmark");
  } catch (const std::exception& e) {
    Fail(state, e);
  }
}
BENCHMARK(BM_FrameDialog)->Unit(benchmark::kMicrosecond);

// The fight's meter swinging until a tap, which never comes.
void BM_FrameFight(benchmark::State& state) {
  try {
    BenchGame game;
    game.StartFight();
    for (auto _ : state) game.Frame();
    if (!game.MeterSwinging()) state.SkipWithError("the meter stopped during the benchmark");
  } catch (const std::exception& e) {
    Fail(state, e);
  }
}
BENCHMARK(BM_FrameFight)->Unit(benchmark::kMicrosecond);

// One PhysicsWorld::Step of the tray and the two dice, from throw to rest, again and again.
void BM_PhysicsStepTwoDice(benchmark::State& state) {
  try {
    BenchGame level;  // only for the tray and dice data
    TwoDiceWorld world(level.scene());
    world.Throw();
    int throws = 1;
    for (auto _ : state) {
      world.Step();
      if (world.Landed()) {
        state.PauseTiming();
        world.Throw();
        ++throws;
        state.ResumeTiming();
      }
    }
    state.counters["throws"] = throws;
    state.counters["bodies"] = world.StaticBodies() + 2;
  } catch (const std::exception& e) {
    Fail(state, e);
  }
}
BENCHMARK(BM_PhysicsStepTwoDice)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace dt

BENCHMARK_MAIN();
