// The analyser against the real game: on a small build, full games played by the bot with the
// analyser's own choice of die agree with the chain's figures within their 95% interval, for
// a track whose figures are all exact and for one whose fights rest on the measured meter. And
// the generator's level, put into a build, analyses near the chance it was made for.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "robustness/ChildProcess.h"

namespace dt {
namespace {

namespace fs = std::filesystem;
const std::string kSource = DICETRAIL_SOURCE_DIR;

nlohmann::json AnalyseJson(const std::vector<std::string>& args) {
  auto run = test::ChildProcess::Run(DICETRAIL_BINARY, args);
  EXPECT_EQ(run.exitCode, 0) << run.output;
  return nlohmann::json::parse(run.output, nullptr, false);
}

TEST(AnalyseTest, FullGamesAgreeWithTheChainWithinTheirInterval) {
  nlohmann::json doc = AnalyseJson({"analyse", kSource + "/tests/levels/analysis_small", "--json",
                                    "--full-runs", "300", "--jobs", "4", "--seed", "5"});
  ASSERT_FALSE(doc.is_discarded());
  ASSERT_EQ(doc["scenes"].size(), 2u);
  EXPECT_TRUE(doc["scenes"][0]["exact"].get<bool>()) << "no fight on the first track";
  EXPECT_FALSE(doc["scenes"][1]["exact"].get<bool>());
  for (auto& scene : doc["scenes"]) {
    for (const char* pick : {"best", "random"}) {
      SCOPED_TRACE(scene["file"].get<std::string>() + ", " + pick + " pick");
      const double model = scene[pick]["win"];
      const auto& played = scene["played"][pick];
      EXPECT_EQ(played["runs"], 300);
      EXPECT_LE(std::fabs(played["win"].get<double>() - model),
                played["winHalfWidth"].get<double>())
          << "played " << played["win"] << ", chain " << model;
    }
    // The better die is worth something on both tracks.
    EXPECT_GT(scene["best"]["win"].get<double>(), scene["random"]["win"].get<double>() + 0.2);
  }
}

TEST(AnalyseTest, AGeneratedLevelAnalysesNearItsTargetAndValidates) {
  const fs::path dir =
      fs::temp_directory_path() / ("dicetrail-generate-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::create_directory_symlink(kSource + "/levels/prefabs", dir / "prefabs");
  fs::copy_file(kSource + "/levels/startup.json", dir / "startup.json");
  std::ofstream(dir / "build.json") << R"({"scenes": ["startup.json", "level.json"]})";
  auto made = test::ChildProcess::Run(
      DICETRAIL_BINARY, {"generate", "--win", "0.7", "--length", "20", "--seed", "4", "--kinds",
                         "money,power_up,bandit,dog,train_killer,gym", "--levels", dir.string(),
                         "--out", (dir / "level.json").string()});
  ASSERT_EQ(made.exitCode, 0) << made.output;
  auto valid = test::ChildProcess::Run(DICETRAIL_BINARY, {"validate", dir.string()});
  EXPECT_EQ(valid.exitCode, 0) << valid.output;
  nlohmann::json doc = AnalyseJson({"analyse", dir.string(), "--json"});
  ASSERT_FALSE(doc.is_discarded());
  const auto& scene = doc["scenes"][0];
  EXPECT_NEAR(scene["best"]["win"].get<double>(), 0.7, 0.05);
  EXPECT_NEAR(static_cast<double>(scene["tiles"].get<int>()), 20, 2);
  for (auto& [tile, chance] : scene["best"]["lostOn"].items()) {
    const bool asked = tile.find("bandit") != std::string::npos ||
                       tile.find("dog") != std::string::npos ||
                       tile.find("train_killer") != std::string::npos;
    EXPECT_TRUE(asked) << tile << " is no kind that was asked for";
  }
  fs::remove_all(dir);
}

TEST(AnalyseTest, BadArgumentsAreRefusedWithAMessage) {
  auto noScene = test::ChildProcess::Run(
      DICETRAIL_BINARY, {"analyse", kSource + "/tests/levels/analysis_small", "--scene", "5"});
  EXPECT_EQ(noScene.exitCode, 1);
  EXPECT_NE(noScene.output.find("there is no level scene with build index 5"), std::string::npos)
      << noScene.output;
  auto badKind = test::ChildProcess::Run(
      DICETRAIL_BINARY,
      {"generate", "--win", "0.5", "--length", "10", "--seed", "1", "--kinds", "money,dragon"});
  EXPECT_EQ(badKind.exitCode, 2);
  EXPECT_NE(badKind.output.find("'dragon' is not a tile kind"), std::string::npos)
      << badKind.output;
}

}  // namespace
}  // namespace dt
