// Every registered tile kind against its own description: the kind's sandbox level (a short
// track with one tile of the kind, which tools/make_sandboxes.py makes from its prefab), with
// that tile standing six times in a row so that every game lands on it, played many times by the
// bot, agrees with the chain built from what the kind says landing on it does (Tile::Model):
// the chance to win and the power and money at the goal, for the better and for a random die,
// within their 95% intervals. A description that drifts from the kind's real reaction fails
// here.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <future>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/analysis/LevelModel.h"
#include "robustness/ChildProcess.h"

namespace dt {
namespace {

namespace fs = std::filesystem;
const fs::path kSandboxes = fs::path(DICETRAIL_SOURCE_DIR) / "tests/levels";

// The registered kinds: every type of the schema whose base is Tile.
std::vector<std::string> RegisteredKinds() {
  auto run = test::ChildProcess::Run(DICETRAIL_BINARY, {"schema"});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  nlohmann::json schema = nlohmann::json::parse(run.output, nullptr, false);
  std::vector<std::string> kinds;
  if (!schema.is_array()) return kinds;
  for (auto& type : schema)
    if (type.value("base", "") == "Tile") kinds.push_back(KindName(type["type"]));
  return kinds;
}

constexpr int kRepeats = 6;

// The kind's sandbox with its tile six times in a row between the start and the goal, in a
// folder of its own under `dir`.
fs::path DenseSandbox(const std::string& kind, const fs::path& dir) {
  const fs::path sandbox = kSandboxes / kind;
  std::ifstream in(sandbox / "level.json");
  nlohmann::ordered_json level = nlohmann::ordered_json::parse(in, nullptr, false);
  nlohmann::ordered_json objects = nlohmann::ordered_json::array(), track;
  for (auto& object : level["objects"])
    (object.value("parent", "") == "board" ? track : objects).push_back(object);
  const std::string prefab = KindPrefab(kind);
  std::size_t at = 0;
  while (at < track.size() && track[at]["prefab"] != prefab) ++at;
  if (at == track.size()) {
    ADD_FAILURE() << "no " << prefab << " on the sandbox's track";
    return sandbox;
  }
  nlohmann::ordered_json dense = {track[0]};
  for (int i = 0; i < kRepeats; ++i) dense.push_back(track[at]);
  if (at + 1 < track.size()) dense.push_back(track.back());  // the goal
  for (std::size_t i = 0; i < dense.size(); ++i) {
    dense[i]["id"] = "t" + std::to_string(10 + i);
    dense[i]["position"] = {0, 0, i};
    objects.push_back(dense[i]);
  }
  level["objects"] = objects;
  const fs::path folder = dir / kind;
  fs::create_directories(folder);
  fs::create_directory_symlink(fs::absolute(sandbox / "prefabs"), folder / "prefabs");
  fs::copy_file(sandbox / "startup.json", folder / "startup.json");
  fs::copy_file(sandbox / "build.json", folder / "build.json");
  std::ofstream(folder / "level.json") << level.dump(1);
  return folder;
}

struct SandboxRun {
  std::string kind;
  test::ChildProcess::Result result;
};

SandboxRun Analyse(const std::string& kind, const fs::path& folder) {
  return {kind, test::ChildProcess::Run(DICETRAIL_BINARY,
                                        {"analyse", folder.string(), "--json", "--full-runs", "300",
                                         "--jobs", "2", "--seed", "9"})};
}

void ExpectWithin(const nlohmann::json& chain, const nlohmann::json& played, const char* figure,
                  const char* halfWidth) {
  const double model = chain[figure], measured = played[figure];
  EXPECT_LE(std::fabs(model - measured), played[halfWidth].get<double>())
      << figure << ": chain " << model << ", played " << measured;
}

TEST(KindModelTest, EveryKindsSandboxPlaysAsItsDescriptionSays) {
  const std::vector<std::string> kinds = RegisteredKinds();
  ASSERT_GE(kinds.size(), 14u);
  const fs::path dir =
      fs::temp_directory_path() / ("dicetrail-kinds-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  std::vector<fs::path> folders;
  for (const std::string& kind : kinds) {
    ASSERT_TRUE(fs::exists(kSandboxes / kind / "level.json"))
        << kind << " has no sandbox level: run tools/make_sandboxes.py";
    folders.push_back(DenseSandbox(kind, dir));
  }
  // Two sandboxes at a time, each on two processes.
  std::vector<SandboxRun> runs;
  for (std::size_t i = 0; i < kinds.size(); i += 2) {
    auto first = std::async(std::launch::async, Analyse, kinds[i], folders[i]);
    if (i + 1 < kinds.size()) runs.push_back(Analyse(kinds[i + 1], folders[i + 1]));
    runs.push_back(first.get());
  }
  fs::remove_all(dir);
  for (const SandboxRun& run : runs) {
    SCOPED_TRACE(run.kind);
    ASSERT_EQ(run.result.exitCode, 0) << run.result.output;
    nlohmann::json doc = nlohmann::json::parse(run.result.output, nullptr, false);
    ASSERT_FALSE(doc.is_discarded()) << run.result.output;
    const auto& scene = doc["scenes"][0];
    for (const char* pick : {"best", "random"}) {
      SCOPED_TRACE(pick);
      const auto& chain = scene[pick];
      const auto& played = scene["played"][pick];
      ASSERT_EQ(played["runs"], 300);
      ExpectWithin(chain, played, "win", "winHalfWidth");
      if (played["win"].get<double>() > 0) {
        ExpectWithin(chain, played, "powerAtWin", "powerHalfWidth");
        ExpectWithin(chain, played, "moneyAtWin", "moneyHalfWidth");
      }
    }
  }
}

}  // namespace
}  // namespace dt
