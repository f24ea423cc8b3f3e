/*
 * Plays the game with the autoplay bot in forked processes, either to measure how often a tap
 * reaches each strength step or to play a whole level many times. RunInChildren forks the jobs and
 * gathers the text each one writes to its pipe; MeasureStrength and PlayLevel format their figures
 * in the child and parse them in the parent. Work is dealt out by stride and seeded by its own
 * number, not by the job's. Separate processes keep the clock, input, random numbers and current
 * store of one job apart from another's.
 */
#include "app/analysis/Measure.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <random>
#include <sstream>

#include "app/AutoplayBot.h"
#include "app/GameTypes.h"
#include "board/Tiles.h"
#include "encounters/TapToTime.h"
#include "flow/LevelLoader.h"
#include "flow/PlayerData.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/LevelLibrary.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/Store.h"
#include "platform/Task.h"
#include "platform/Time.h"

namespace dt {
namespace {

constexpr double kFrame = 1.0 / 60.0;
// A level the bot cannot end in this much game time is a soft-lock.
constexpr int kSoftLockFrames = 1200 * 60;

// Part of the result: another size deals the taps to other seeds and so changes the measured
// figures.
constexpr int kTapsPerChunk = 250;

// One start drawn by its chance.
const StartState& DrawStart(const StartStates& states, std::uint64_t seed) {
  std::mt19937_64 random(seed ^ 0x57a27ULL);
  double u = std::uniform_real_distribution<double>(0.0, 1.0)(random);
  // Walks the summed chances: with 0.3 and 0.7, a draw of 0.5 passes the first, leaves 0.2 and
  // takes the second.
  for (const StartState& s : states) {
    if (u < s.chance) return s;
    u -= s.chance;
  }
  // Reached when rounding leaves the chances a little under 1; the list must not be empty.
  return states.back();
}

// The bot decides on the scene as the last frame left it; its tap goes in after BeginFrame and
// before Frame, so this frame handles it.
void Step(Engine& engine, AutoplayBot& bot) {
  std::optional<glm::vec2> tap = bot.Decide(*engine.ActiveScene());
  Input::BeginFrame();
  if (tap) {
    Input::PointerDown(*tap);
    Input::PointerUp(*tap);
  }
  engine.Frame(kFrame);
}

// Swings the meter again and again, each time as a fight does (the swing until the tap, then
// the damage shown for a second), and counts the strength steps of the taps.
class MeterDriver : public Component {
 public:
  TapToTime* meter = nullptr;
  float moveTime = 1.0f;
  int runs = 0;
  std::array<int, 5> counts{};
  bool done = false;

  // The swings run on as a detached task over many frames, so the caller steps the engine until
  // done is set.
  void Start() override { Swing().Detach(); }

 private:
  Task<> Swing() {
    for (int i = 0; i < runs; ++i) {
      const float raw = co_await meter->StartMovingAsync(moveTime);
      const float step = TapToTime::CalculateDiscretValue(raw);
      // The comparison is exact: a tap whose value equals no table entry is counted nowhere.
      for (std::size_t s = 0; s < TapToTime::kStrengthSteps.size(); ++s)
        if (step == TapToTime::kStrengthSteps[s]) ++counts[s];
      co_await meter->ShowDamage(step);
    }
    done = true;
  }
};

class MeterScene : public SceneProvider {
 public:
  MeterScene(LevelLibrary& library, float moveTime, int runs)
      : library_(library), moveTime_(moveTime), runs_(runs) {}
  int SceneCount() const override { return 1; }
  void Build(int, Scene& scene) override {
    library_.BuildFile("prefabs/tap_to_time.json", scene);
    TapToTime* meter = scene.FindObjectOfType<TapToTime>(true);
    if (!meter) throw LoadError("prefabs/tap_to_time.json: no TapToTime");
    meter->gameObject().SetActive(false);
    // The scene owns the driver; this pointer is null before Build and is good only while that
    // scene lives.
    driver = &scene.CreateObject("MeterDriver").AddComponent<MeterDriver>();
    driver->meter = meter;
    driver->moveTime = moveTime_;
    driver->runs = runs_;
  }
  MeterDriver* driver = nullptr;

 private:
  LevelLibrary& library_;
  float moveTime_;
  int runs_;
};

}  // namespace

// Text i belongs to job i. When failed is set, texts may be empty or cut short, so a caller checks
// it before parsing.
std::vector<std::string> RunInChildren(int jobs, const std::function<std::string(int)>& work,
                                       bool* failed) {
  *failed = false;
  // A fork copies unwritten output buffers; emptying them first keeps a child from printing the
  // parent's text again.
  std::fflush(stdout);
  std::fflush(stderr);
  std::vector<std::pair<pid_t, int>> children;
  for (int job = 0; job < jobs; ++job) {
    int fds[2];
    if (pipe(fds) != 0) {
      *failed = true;
      // Stops forking only: the children already started are still read and waited for below.
      break;
    }
    pid_t pid = fork();
    if (pid == 0) {
      close(fds[0]);
      int code = 0;
      try {
        std::string text = work(job);
        std::size_t at = 0;
        while (at < text.size()) {
          // A pipe may take fewer bytes than offered, so the loop goes on from where the last
          // write ended.
          ssize_t n = write(fds[1], text.data() + at, text.size() - at);
          if (n <= 0) break;
          at += static_cast<std::size_t>(n);
        }
      } catch (const std::exception& e) {
        std::fprintf(stderr, "dicetrail: %s\n", e.what());
        code = 1;
      }
      close(fds[1]);
      // Leaves without the exit handlers and static destructors inherited from the parent.
      _exit(code);
    }
    // The parent's copy of the write end must go, or the read below would never see the end of the
    // pipe.
    close(fds[1]);
    if (pid < 0) {
      close(fds[0]);
      *failed = true;
      break;
    }
    children.emplace_back(pid, fds[0]);
  }
  std::vector<std::string> texts(static_cast<std::size_t>(jobs));
  // Read every pipe to its end (a child blocks on a full pipe until it is read).
  for (std::size_t i = 0; i < children.size(); ++i) {
    char buffer[65536];
    ssize_t n;
    while ((n = read(children[i].second, buffer, sizeof buffer)) > 0)
      texts[i].append(buffer, static_cast<std::size_t>(n));
    close(children[i].second);
    int status = 0;
    // Waiting comes after reading: a child blocked on a full pipe would never exit.
    waitpid(children[i].first, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) *failed = true;
  }
  return texts;
}

StrengthSample MeasureStrength(const std::string& folder, float skill, float moveTime, int runs,
                               int jobs, std::uint64_t seed) {
  bool failed = false;
  auto texts = RunInChildren(
      jobs,
      [&](int job) {
        Log::SetStdout(false);
        LevelLibrary library(folder, AllTypes());
        // Fixed chunks with their own seeds: the figures do not depend on the number of jobs.
        std::array<int, 5> counts{};
        // Rounds up: 600 runs make 3 chunks, of 250, 250 and 100 taps.
        const int chunks = (runs + kTapsPerChunk - 1) / kTapsPerChunk;
        for (int chunk = job; chunk < chunks; chunk += jobs) {
          // Each chunk starts on a fresh clock, as a new process would.
          Time::Reset();
          Input::Reset();
          MeterScene provider(library, moveTime,
                              std::min(kTapsPerChunk, runs - chunk * kTapsPerChunk));
          Engine engine(provider);
          engine.LoadSceneNow(0);
          AutoplayBot bot(skill, seed * 7919u + static_cast<std::uint64_t>(chunk));
          while (!provider.driver->done) Step(engine, bot);
          for (std::size_t s = 0; s < counts.size(); ++s) counts[s] += provider.driver->counts[s];
        }
        std::ostringstream out;
        for (int c : counts) out << c << " ";
        return out.str();
      },
      &failed);
  if (failed) throw std::runtime_error("a measuring process failed");
  StrengthSample sample;
  std::array<long long, 5> counts{};
  for (auto& text : texts) {
    std::istringstream in(text);
    for (auto& c : counts) {
      long long v = 0;
      in >> v;
      c += v;
    }
  }
  // The shares are taken over the taps counted, not the runs asked for.
  for (auto c : counts) sample.runs += static_cast<int>(c);
  for (std::size_t s = 0; s < counts.size(); ++s)
    sample.steps[s] = sample.runs ? static_cast<double>(counts[s]) / sample.runs : 0.0;
  return sample;
}

std::vector<PlayedLevel> PlayLevel(const PlaySettings& settings) {
  bool failed = false;
  // No more processes than runs, but at least one.
  const int jobs = std::max(1, std::min(settings.jobs, settings.runs));
  auto texts = RunInChildren(
      jobs,
      [&](int job) {
        Log::SetStdout(false);
        auto store = Store::Open(":memory:");
        Store::SetCurrent(store.get());
        LevelLibrary library(settings.folder, AllTypes());
        std::ostringstream out;
        // Job 1 of 4 with 10 runs plays runs 1, 5 and 9.
        for (int run = job; run < settings.runs; run += jobs) {
          const std::uint64_t seed = settings.seed * 1000003u + static_cast<std::uint64_t>(run);
          const StartState& start = DrawStart(settings.start, seed);
          PlayerData data;
          // The store serves every run of this job, so the start values are written anew each
          // time.
          data.SetTotalPower(start.power);
          data.SetTotalMoney(start.money);
          data.SetSelectedBodyIndex(0);
          data.SetSelectedHairIndex(0);
          LevelLoader::SetCurrentLevelIndex(settings.buildIndex - 1);
          Random::Seed(seed);
          Time::Reset();
          Input::Reset();
          AutoplayBot bot(settings.skill, seed);
          std::mt19937 coin(static_cast<std::uint32_t>(seed ^ 0xc0ffeeULL));
          if (settings.pick == Pick::Random) {
            bot.SetPickPolicy(
                [&coin](int, int, int, int left, int right) { return coin() % 2u ? left : right; });
          } else if (settings.best) {
            const Chain* chain = settings.best;
            bot.SetPickPolicy([chain](int tile, int money, int power, int left, int right) {
              // Choose takes power before money, the policy gets money first; both are ints, so a
              // mix-up would still compile.
              return chain->Choose(tile, power, money, left, right);
            });
          }
          Engine engine(library);
          engine.LoadSceneNow(settings.buildIndex);
          int lastTile = 0, frames = 0;
          // The tile is noted before each step, so a loss reports where the player stood before
          // the frame that ended the level.
          while (bot.Levels().empty() && frames++ < kSoftLockFrames) {
            if (Tiles* board = engine.ActiveScene()->FindObjectOfType<Tiles>(true))
              lastTile = board->PlayerTile();
            Step(engine, bot);
          }
          // One run that hits the frame limit ends its child with an error, and PlayLevel then
          // throws for the whole batch.
          if (bot.Levels().empty()) throw std::runtime_error("the bot made no progress");
          const LevelSummary& s = bot.Levels()[0];
          // The order of these six values must match the parsing below; a won level has -1 for the
          // tile.
          out << (s.won ? 1 : 0) << " " << s.turns << " " << s.money << " " << s.power << " "
              << frames * kFrame << " " << (s.won ? -1 : lastTile) << "\n";
        }
        // The current store is a plain pointer, cleared before its owner goes out of scope.
        Store::SetCurrent(nullptr);
        return out.str();
      },
      &failed);
  if (failed) throw std::runtime_error("a playing process failed");
  std::vector<PlayedLevel> played;
  for (auto& text : texts) {
    std::istringstream in(text);
    PlayedLevel p;
    int won = 0;
    while (in >> won >> p.turns >> p.money >> p.power >> p.seconds >> p.lostAt) {
      p.won = won != 0;
      played.push_back(p);
    }
  }
  // Ordered by job, not by run: two jobs give runs 0, 2, 4 and then 1, 3, 5.
  return played;
}

}  // namespace dt
