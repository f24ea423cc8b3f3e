// Throws the real dice of the tray prefab many times through the engine, as the game does, and
// reports how long they take to come to rest, how often the stop wait runs into its time limit,
// how often a die rests leaning, whether the faces come up fairly, and how reliably a steered
// throw lands on its wanted face.
//
// Usage: DiceBench [--benchmark_filter=...]; DICE_BENCH_SEED picks another seed (default 1).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/GameTypes.h"
#include "dice/DiceCube.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/LevelLibrary.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/Task.h"
#include "platform/Time.h"

namespace dt {
namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr float kPi = 3.14159265f;

struct Stats {
  std::vector<float> restSeconds;
  int atLimit = 0;
  int leaning = 0;
  std::array<int, 6> faces{};
  int wanted = 0;  // steered throws that showed their target
};

// Degrees between the die's most upward axis and straight up.
float LeanDegrees(const Transform& die) {
  float best = 0.f;
  for (glm::vec3 axis : {glm::vec3(1, 0, 0), glm::vec3(0, 1, 0), glm::vec3(0, 0, 1)})
    best = std::max(best, std::abs((die.Rotation() * axis).y));
  return std::acos(std::min(best, 1.f)) * 180.f / kPi;
}

// The dice sandbox level (the tray prefab under a camera), loaded through the engine.
class DiceTable {
 public:
  DiceTable()
      : levels_(std::string(DICETRAIL_SOURCE_DIR) + "/tests/levels/dice", AllTypes()),
        engine_(levels_) {
    Log::SetStdout(false);  // a steered throw logs a line every frame
    Time::Reset();
    Input::Reset();
    engine_.LoadSceneNow(1);
    dice_[0] = engine_.ActiveScene()->FindByPath("DiceTray/Dice1")->GetComponent<DiceCube>();
    dice_[1] = engine_.ActiveScene()->FindByPath("DiceTray/Dice2")->GetComponent<DiceCube>();
  }
  ~DiceTable() { Log::SetStdout(true); }

  // One turn: both dice shown (fresh bodies, as after the picker hid them) and thrown at once;
  // targets of 0 throw freely.
  void Turn(std::array<int, 2> targets, Stats& stats) {
    std::array<Task<int>, 2> throws;
    for (int i = 0; i < 2; ++i) {
      dice_[i]->gameObject().SetActive(false);
      dice_[i]->gameObject().SetActive(true);
      throws[i] = targets[i] > 0 ? dice_[i]->ThrowDice(targets[i]) : dice_[i]->ThrowDice();
    }
    const double start = Time::GameTimeExact();
    std::array<bool, 2> recorded{false, false};
    while (!recorded[0] || !recorded[1]) {
      Input::BeginFrame();
      engine_.Frame(kFrame);
      for (int i = 0; i < 2; ++i) {
        if (recorded[i] || !throws[i].IsDone()) continue;
        recorded[i] = true;
        Record(*dice_[i], throws[i].Result(), targets[i], Time::GameTimeExact() - start, stats);
      }
    }
  }

 private:
  static void Record(const DiceCube& die, int result, int target, double seconds, Stats& stats) {
    stats.restSeconds.push_back(static_cast<float>(seconds));
    const glm::vec3 v = die._rb->Velocity();
    if (v.x != 0.f || v.y != 0.f || v.z != 0.f) ++stats.atLimit;
    if (LeanDegrees(die.transform()) > 10.f) ++stats.leaning;
    if (result >= 1 && result <= 6) ++stats.faces[result - 1];
    if (result == target) ++stats.wanted;
  }

  LevelLibrary levels_;
  Engine engine_;
  std::array<DiceCube*, 2> dice_{};
};

float Percentile(std::vector<float> values, double p) {
  std::sort(values.begin(), values.end());
  const auto index = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
  return values[index];
}

// Chi-square test of equal face frequencies, 5 degrees of freedom: the upper tail in closed form.
double FairFacesPValue(const std::array<int, 6>& faces) {
  double total = 0;
  for (int f : faces) total += f;
  const double expected = total / 6.0;
  double chi = 0;
  for (int f : faces) chi += (f - expected) * (f - expected) / expected;
  return std::erfc(std::sqrt(chi / 2)) +
         std::sqrt(2 * chi / kPi) * std::exp(-chi / 2) * (1 + chi / 3);
}

std::uint64_t Seed() {
  const char* text = std::getenv("DICE_BENCH_SEED");
  return text ? std::strtoull(text, nullptr, 10) : 1;
}

void Report(benchmark::State& state, const Stats& stats, bool steered) {
  const double n = static_cast<double>(stats.restSeconds.size());
  state.counters["throws"] = n;
  state.counters["rest_median_s"] = Percentile(stats.restSeconds, 0.5);
  state.counters["rest_p95_s"] = Percentile(stats.restSeconds, 0.95);
  state.counters["rest_max_s"] = Percentile(stats.restSeconds, 1.0);
  state.counters["at_limit_pct"] = 100.0 * stats.atLimit / n;
  state.counters["leaning_pct"] = 100.0 * stats.leaning / n;
  if (steered) {
    state.counters["on_wanted_face_pct"] = 100.0 * stats.wanted / n;
  } else {
    state.counters["fair_faces_p"] = FairFacesPValue(stats.faces);
    for (int f = 0; f < 6; ++f) state.counters["face" + std::to_string(f + 1)] = stats.faces[f];
  }
}

// range(0) die throws, two per turn.
void BM_FreeThrows(benchmark::State& state) {
  for (auto _ : state) {
    Random::Seed(Seed());
    DiceTable table;
    Stats stats;
    for (int turn = 0; turn < state.range(0) / 2; ++turn) table.Turn({0, 0}, stats);
    Report(state, stats, false);
  }
}
BENCHMARK(BM_FreeThrows)->Arg(10000)->Iterations(1)->Unit(benchmark::kSecond);

// Every face as the target of each die in turn.
void BM_SteeredThrows(benchmark::State& state) {
  for (auto _ : state) {
    Random::Seed(Seed());
    DiceTable table;
    Stats stats;
    for (int turn = 0; turn < state.range(0) / 2; ++turn)
      table.Turn({turn % 6 + 1, (turn + 3) % 6 + 1}, stats);
    Report(state, stats, true);
  }
}
BENCHMARK(BM_SteeredThrows)->Arg(10000)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace dt

BENCHMARK_MAIN();
