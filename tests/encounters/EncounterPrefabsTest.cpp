// The tile, dialog and meter prefabs of the encounters and offers: every one loads into a
// level with its references resolved, and the wheel's segments sit where the prize rule needs
// them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/GameTypes.h"
#include "encounters/BanditTile.h"
#include "encounters/DogTile.h"
#include "encounters/MoneyTile.h"
#include "encounters/PolicemenTile.h"
#include "encounters/TapToTime.h"
#include "encounters/TrainKillerTile.h"
#include "encounters/TreeKillerTile.h"
#include "offers/BarbershopView.h"
#include "offers/SpinnerView.h"
#include "platform/LevelLibrary.h"
#include "platform/Log.h"
#include "platform/MathUtil.h"
#include "platform/Scene.h"

namespace dt {
namespace {

namespace fs = std::filesystem;

// Each name is both the prefab's file name and the id of its object in the level.
const char* const kTiles[] = {
    "tile",           "money_tile",        "power_up_tile",    "bandit_tile",  "dog_tile",
    "policemen_tile", "train_killer_tile", "tree_killer_tile", "win_tile",     "bank_tile",
    "gym_tile",       "barbershop_tile",   "boutique_tile",    "spinner_tile", "train_win_tile"};
// The ids of these get the suffix "_dialog", so the file "bank" becomes the object "bank_dialog".
const char* const kDialogs[] = {"bank", "gym", "barbershop", "boutique", "spinner", "train_ticket"};

// A throwaway level folder whose prefabs are the game's own, with one scene that instances
// every prefab; the fight tiles get the meter through their instance fields.
class EncounterPrefabsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetStdout(false);
    // The process id in the name keeps test processes that run side by side out of each other's
    // folders.
    folder_ = fs::temp_directory_path() / ("dicetrail-prefabs-" + std::to_string(::getpid()));
    // An earlier process with the same id may have left a folder behind, and the symlink below
    // could not be created over an existing one.
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    fs::create_directory_symlink(fs::path(DICETRAIL_SOURCE_DIR) / "levels" / "prefabs",
                                 folder_ / "prefabs");
    // The order matters: level.json comes second and so has index 1, which the tests pass to
    // Build.
    Write("build.json", {{"scenes", {"startup.json", "level.json"}}});
    Write("startup.json", {{"objects", nlohmann::json::array()}});
    nlohmann::json objects = nlohmann::json::array();
    objects.push_back({{"id", "meter"}, {"prefab", "prefabs/tap_to_time.json"}});
    float z = 0;
    for (const char* tile : kTiles) {
      nlohmann::json entry = {{"id", tile},
                              {"prefab", std::string("prefabs/tiles/") + tile + ".json"},
                              {"position", {0, 0, z}}};
      // The tiles stand one unit apart along z, so no two share a position.
      z += 1;
      const std::string name = tile;
      // The field's value is the id of the meter object above, which the loader has to resolve
      // into a reference.
      if (name == "bandit_tile") entry["fields"] = {{"BanditTile", {{"_tapToTime", "meter"}}}};
      if (name == "dog_tile") entry["fields"] = {{"DogTile", {{"_tapToTime", "meter"}}}};
      if (name == "policemen_tile")
        entry["fields"] = {{"PolicemenTile", {{"_tapToTime", "meter"}}}};
      objects.push_back(entry);
    }
    for (const char* dialog : kDialogs) {
      objects.push_back({{"id", std::string(dialog) + "_dialog"},
                         {"prefab", std::string("prefabs/dialogs/") + dialog + ".json"}});
    }
    Write("level.json", {{"objects", objects}});
    // The library is created last, when all the files it reads are in place.
    library_ = std::make_unique<LevelLibrary>(folder_.string(), AllTypes());
  }

  void TearDown() override {
    // The library is released before its folder goes. remove_all deletes the symlink without
    // following it, so the game's own prefabs are not touched.
    library_.reset();
    fs::remove_all(folder_);
    Log::SetStdout(true);
  }

  void Write(const std::string& file, const nlohmann::json& doc) {
    // The stream is a temporary and closes at the end of the statement, so the file is complete
    // before the next line runs.
    std::ofstream(folder_ / file) << doc.dump(2);
  }

  GameObject& Object(Scene& scene, const std::string& id) {
    // The object is found through its components, and the first one whose owner has this id
    // decides.
    for (Component* c : scene.AllComponents())
      if (c->gameObject().Id() == id) return c->gameObject();
    ADD_FAILURE() << "no object '" << id << "'";
    // The function returns a reference, so with no object to refer to it can only throw, which
    // ends the test here.
    throw std::runtime_error("missing object");
  }

  fs::path folder_;
  std::unique_ptr<LevelLibrary> library_;
};

TEST_F(EncounterPrefabsTest, EveryPrefabLoadsWithItsReferencesResolved) {
  // Comparing with an empty list, rather than asking for emptiness, makes a failure print the
  // problems that were found.
  EXPECT_EQ(library_->Validate(), std::vector<std::string>{});
  Scene scene(1);
  // Building creates the objects, and FinishLoading must follow before the labels and references
  // are read.
  library_->Build(1, scene);
  scene.FinishLoading();

  // Loaded behaviour ran: the labels show the health and the drawn amounts.
  auto& bandit = *Object(scene, "bandit_tile").GetComponent<BanditTile>();
  EXPECT_EQ(bandit._healthText->GetText(), "2");
  EXPECT_EQ(bandit._tapToTime.Get(), Object(scene, "meter").GetComponent<TapToTime>());
  EXPECT_NE(Object(scene, "dog_tile").GetComponent<DogTile>()->_tapToTime.Get(), nullptr);
  EXPECT_NE(Object(scene, "policemen_tile").GetComponent<PolicemenTile>()->_tapToTime.Get(),
            nullptr);
  auto& money = *Object(scene, "money_tile").GetComponent<MoneyTile>();
  // The amount is not fixed, so the expected label is taken from the tile's own value.
  EXPECT_EQ(money._moneyCount->GetText(), std::to_string(money._value));
  EXPECT_FALSE(money._moneyIcon->ActiveSelf());
  EXPECT_FALSE(money._money->Enabled());

  // What the reactions switch on starts off; the hazards' props are in place.
  auto& train = *Object(scene, "train_killer_tile").GetComponent<TrainKillerTile>();
  ASSERT_NE(train._trainView.Get(), nullptr);
  EXPECT_FALSE(train._hittedFx->gameObject().ActiveSelf());
  auto& tree = *Object(scene, "tree_killer_tile").GetComponent<TreeKillerTile>();
  // Physics does not let a kinematic body fall, so the branch stays in place for now.
  EXPECT_TRUE(tree._branchRigitbody->IsKinematic());

  // The meter and the dialogs wait hidden.
  EXPECT_FALSE(Object(scene, "meter").ActiveSelf());
  for (const char* dialog : kDialogs)
    EXPECT_FALSE(Object(scene, std::string(dialog) + "_dialog").ActiveSelf()) << dialog;
  auto& shop = *Object(scene, "barbershop_dialog").GetComponent<BarbershopView>();
  EXPECT_FALSE(shop._productElementTemplate->gameObject().ActiveSelf());
}

// The wheel is turned to each of its eight segments in turn. At every stop, the positions of all
// the options are checked against the hub, so a wrong order, spacing or direction of turning shows
// up.
TEST_F(EncounterPrefabsTest, EachWheelSegmentComesUnderThePointerAtItsAngle) {
  Scene scene(1);
  library_->Build(1, scene);
  scene.FinishLoading();
  auto& wheel = *Object(scene, "spinner_dialog").GetComponent<SpinnerView>();
  ASSERT_EQ(wheel._spinnerOptions.size(), 8u);
  const glm::vec3 hub = wheel._rulette->Position();
  for (int k = 0; k < 8; ++k) {
    // Segment 0 puts the wheel at 22.5 degrees and segment 3 at 157.5.
    wheel.SetSegment(static_cast<float>(k));  // the wheel at 45k + 22.5 degrees
    for (int other = 0; other < 8; ++other) {
      const glm::vec3 offset = wheel._spinnerOptions[other]->transform().Position() - hub;
      // With x before y, the angle is measured from straight up: an offset of (0, 1) gives 0
      // degrees and (1, 0) gives 90. Neighbours lie 45 degrees away, so the limit of 44 leaves one
      // degree for rounding.
      const float fromUp = glm::degrees(std::atan2(offset.x, offset.y));
      // Segment k stands straight above the hub; the others are whole segments away.
      if (other == k)
        EXPECT_NEAR(fromUp, 0.0f, 0.01f) << "segment " << k;
      else
        EXPECT_GT(std::fabs(fromUp), 44.0f) << "segment " << other << " at " << k;
    }
  }
}

}  // namespace
}  // namespace dt
