// What `dicetrail generate` writes, read back as a level designer would: the track laid along
// the board with the start plain and one goal at its end, every tile kind with each field its
// tile needs, the level's reward, and a chance to win near the target when the written file is
// put into a build and analysed again.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "robustness/ChildProcess.h"
#include "support/TinyBuild.h"

namespace dt {
namespace {

namespace fs = std::filesystem;
const std::string kSource = DICETRAIL_SOURCE_DIR;

class GeneratorStructureTest : public ::testing::Test {
 protected:
  GeneratorStructureTest() {
    dir_ = fs::temp_directory_path() / ("dicetrail-generated-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    fs::create_directory_symlink(kSource + "/levels/prefabs", dir_ / "prefabs");
    fs::copy_file(kSource + "/levels/startup.json", dir_ / "startup.json");
    std::ofstream(dir_ / "build.json") << R"({"scenes": ["startup.json", "level.json"]})";
  }
  ~GeneratorStructureTest() override { fs::remove_all(dir_); }

  // The written file; fails the test when the command fails.
  nlohmann::json Generate(std::vector<std::string> args) {
    args.insert(args.begin(), "generate");
    args.insert(args.end(), {"--levels", dir_.string(), "--out", (dir_ / "level.json").string()});
    auto run = test::ChildProcess::Run(DICETRAIL_BINARY, args);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    std::ifstream in(dir_ / "level.json");
    return nlohmann::json::parse(in, nullptr, false);
  }

  fs::path dir_;
};

// The tile kinds by prefab, with the fields each must carry.
const std::map<std::string, std::set<std::string>> kFields = {
    {"tile", {}},
    {"money_tile", {"_minValue", "_maxValue"}},
    {"power_up_tile", {"_minValue", "_maxValue"}},
    {"bank_tile", {"_prizeMin", "_prizeMax"}},
    {"gym_tile", {"_prize", "_upgradeCost"}},
    {"barbershop_tile", {}},
    {"boutique_tile", {}},
    {"spinner_tile", {"_maxPower", "_minPower", "_maxMoney", "_minMoney"}},
    {"train_win_tile", {"_ticketCost"}},
    {"bandit_tile", {"_health", "_tapToTime"}},
    {"dog_tile", {"_health", "_tapToTime"}},
    {"policemen_tile", {"_health", "_moneyPenalti", "_tapToTime"}},
    {"train_killer_tile", {}},
    {"tree_killer_tile", {}},
    {"win_tile", {}},
};

std::string PrefabName(const nlohmann::json& entry) {
  std::string prefab = entry.value("prefab", "");
  const std::size_t slash = prefab.rfind('/');
  prefab = prefab.substr(slash == std::string::npos ? 0 : slash + 1);
  return prefab.substr(0, prefab.size() - 5);  // ".json"
}

TEST_F(GeneratorStructureTest, EveryKindStandsOnTheTrackWithItsFieldsAndOneGoalAtTheEnd) {
  for (const char* seed : {"1", "3", "7", "11"}) {
    SCOPED_TRACE(std::string("seed ") + seed);
    nlohmann::json file =
        Generate({"--win", "0.6", "--length", "20", "--seed", seed, "--reward", "7"});
    ASSERT_FALSE(file.is_discarded());
    std::vector<nlohmann::json> track;
    const nlohmann::json* service = nullptr;
    for (auto& entry : file["objects"]) {
      if (entry.value("parent", "") == "frame/board") track.push_back(entry);
      if (entry.value("id", "") == "game") service = &entry;
    }
    ASSERT_GE(track.size(), 18u);
    ASSERT_LE(track.size(), 22u);
    ASSERT_NE(service, nullptr);
    EXPECT_EQ(service->at("components")[0]["fields"]["_levelReward"], 7);

    std::set<std::string> kinds;
    for (std::size_t i = 0; i < track.size(); ++i) {
      const nlohmann::json& tile = track[i];
      const std::string prefab = PrefabName(tile);
      SCOPED_TRACE("tile " + std::to_string(i) + " " + prefab);
      kinds.insert(prefab);
      ASSERT_TRUE(kFields.count(prefab)) << "no tile kind";
      // Laid one unit apart along the board, in track order.
      EXPECT_EQ(tile["position"][2].get<double>(), static_cast<double>(i));
      if (i == 0) EXPECT_EQ(prefab, "tile") << "the start is a plain tile";
      EXPECT_EQ(prefab == "win_tile", i + 1 == track.size()) << "the goal stands at the end only";
      const std::set<std::string>& needed = kFields.at(prefab);
      std::set<std::string> written;
      if (tile.contains("fields")) {
        ASSERT_EQ(tile["fields"].size(), 1u);
        for (auto& [name, value] : tile["fields"].begin().value().items()) {
          written.insert(name);
          if (value.is_number()) {
            EXPECT_GE(value.get<int>(), 1) << name << " is no number a tile can use";
          } else {
            EXPECT_EQ(value, "frame/meter") << name;
          }
        }
        const auto& fields = tile["fields"].begin().value();
        for (auto [low, high] :
             {std::pair{"_minValue", "_maxValue"}, std::pair{"_prizeMin", "_prizeMax"}}) {
          if (fields.contains(low))
            EXPECT_GE(fields[high].get<int>(), fields[low].get<int>()) << low;
        }
      }
      EXPECT_EQ(written, needed);
    }
    // With no kinds asked for, every kind stands on a track of this length.
    EXPECT_EQ(kinds.size(), kFields.size());
  }
}

TEST_F(GeneratorStructureTest, TheWrittenLevelValidatesAndAnalysesToTheTarget) {
  struct Case {
    std::vector<std::string> args;
    double win;
  };
  const std::vector<Case> cases = {
      {{"--win", "0.5", "--length", "16", "--seed", "2"}, 0.5},
      {{"--win", "0.85", "--length", "12", "--seed", "9", "--kinds", "money,bank,tree_killer,gym"},
       0.85},
      {{"--win", "0.3", "--length", "24", "--seed", "5", "--kinds",
        "spinner,train_win,train_killer,boutique,barbershop"},
       0.3},
      {{"--win", "0.7", "--length", "18", "--seed", "6", "--kinds",
        "policemen,bandit,gym,power_up"},
       0.7},
  };
  for (const Case& c : cases) {
    std::string name;
    for (auto& a : c.args) name += a + " ";
    SCOPED_TRACE(name);
    nlohmann::json file = Generate(c.args);
    ASSERT_FALSE(file.is_discarded());
    auto valid = test::ChildProcess::Run(DICETRAIL_BINARY, {"validate", dir_.string()});
    EXPECT_EQ(valid.exitCode, 0) << valid.output;
    auto run = test::ChildProcess::Run(DICETRAIL_BINARY,
                                       {"analyse", dir_.string(), "--json", "--runs", "2000"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    nlohmann::json doc = nlohmann::json::parse(run.output, nullptr, false);
    ASSERT_FALSE(doc.is_discarded());
    EXPECT_NEAR(doc["scenes"][0]["best"]["win"].get<double>(), c.win, 0.05);
  }
}

// A track of rewards alone is always won: a target within 0.05 of 1 is met, one further off is
// a failure the exit status tells, though the file is still written for a look.
TEST_F(GeneratorStructureTest, ATargetMissedByMoreThanTheToleranceFails) {
  struct Case {
    const char* win;
    int exitCode;
  };
  for (const Case& c : {Case{"0.96", 0}, Case{"0.94", 1}, Case{"0.6", 1}}) {
    SCOPED_TRACE(std::string("target ") + c.win);
    auto run = test::ChildProcess::Run(
        DICETRAIL_BINARY, {"generate", "--win", c.win, "--length", "12", "--seed", "1", "--kinds",
                           "money,bank", "--levels", dir_.string()});
    EXPECT_EQ(run.exitCode, c.exitCode)
        << run.output.substr(run.output.rfind('\n', run.output.size() - 2));
    EXPECT_NE(run.output.find("win 1.000 (best pick)"), std::string::npos);
  }
}

// A level made to follow another starts where a winner of that one stands: with its reward of
// 20 on top of the stored 3 money, the offers are priced for 23, and the level meets its target
// when it is played after the first.
TEST(GeneratorStartAfterTest, ALevelMadeToFollowAnotherMeetsItsTargetAfterIt) {
  test::TinyBuild build({test::TinyLevel{test::Join({test::Plain(2), {{"win_tile"}}}), 20}});
  const std::string second = (build.Dir() / "level2.json").string();
  auto made = test::ChildProcess::Run(
      DICETRAIL_BINARY, {"generate", "--win", "0.5", "--length", "14", "--seed", "2", "--kinds",
                         "train_win,gym,bandit,tree_killer,money", "--levels", build.Folder(),
                         "--start-after", "1", "--out", second});
  ASSERT_EQ(made.exitCode, 0) << made.output;
  std::ofstream(build.Dir() / "build.json")
      << R"({"scenes": ["startup.json", "level1.json", "level2.json"]})";
  auto run = test::ChildProcess::Run(DICETRAIL_BINARY, {"analyse", build.Folder(), "--json"});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  nlohmann::json doc = nlohmann::json::parse(run.output, nullptr, false);
  ASSERT_FALSE(doc.is_discarded());
  ASSERT_EQ(doc["scenes"].size(), 2u);
  const auto& after = doc["scenes"][1];
  EXPECT_NEAR(after["startMoney"].get<double>(), 23, 1e-9);
  EXPECT_NEAR(after["startPower"].get<double>(), 3, 1e-9);
  EXPECT_NEAR(after["best"]["win"].get<double>(), 0.5, 0.05);
}

// A fight can be won, so it is no hazard: the generator never puts more than two hazards in a
// row, but it lets fights stand in longer runs. Taken for a hazard (judged by a penniless player
// alone), a fight would never stand three in a row.
TEST_F(GeneratorStructureTest, FightsAreNoHazardsAndMayStandThreeInARow) {
  int longestRun = 0;
  for (const char* seed : {"1", "2"}) {
    nlohmann::json file =
        Generate({"--win", "0.3", "--length", "30", "--seed", seed, "--kinds", "bandit,money"});
    ASSERT_FALSE(file.is_discarded());
    int run = 0;
    for (auto& entry : file["objects"]) {
      if (entry.value("parent", "") != "frame/board") continue;
      run = PrefabName(entry) == "bandit_tile" ? run + 1 : 0;
      longestRun = std::max(longestRun, run);
    }
  }
  EXPECT_GE(longestRun, 3);
}

TEST_F(GeneratorStructureTest, AGoalIsNoKindToAskFor) {
  auto run = test::ChildProcess::Run(
      DICETRAIL_BINARY,
      {"generate", "--win", "0.5", "--length", "10", "--seed", "1", "--kinds", "money,win"});
  EXPECT_EQ(run.exitCode, 2) << run.output;
  EXPECT_NE(run.output.find("'win'"), std::string::npos) << run.output;
}

}  // namespace
}  // namespace dt
