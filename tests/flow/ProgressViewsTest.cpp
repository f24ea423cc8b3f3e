// Tests of the progress the HUD and the start menu show: how far along the track the figure is,
// and which levels the menu's map shows around the current one.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "board/Character.h"
#include "board/TileBase.h"
#include "board/Tiles.h"
#include "board/TrackScenery.h"
#include "flow/LevelLoader.h"
#include "flow/LevelMapView.h"
#include "flow/MenuView.h"
#include "flow/TrackProgressView.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "support/GameFixture.h"

namespace dt {
namespace {

TEST(TrackProgressViewTest, AlongMeasuresTheWalkedLengthToTheNearestPointOfTheTrack) {
  // An L-shaped track: 4 units north, then 4 units east (8 in all).
  const std::vector<glm::vec3> track = {{0, 0, 0}, {0, 0, 2}, {0, 0, 4}, {4, 0, 4}};
  struct Case {
    const char* what;
    glm::vec3 at;
    float along;
  };
  const Case cases[] = {
      {"on the first tile", {0, 0, 0}, 0},
      {"behind the start", {0, 0, -3}, 0},
      {"half a tile in", {0, 0.5f, 1}, 0.125f},
      {"at the turn", {0, 0, 4}, 0.5f},
      {"round the turn, beside the track", {2, 0, 4.4f}, 0.75f},
      {"on the goal", {4, 0, 4}, 1},
      {"past the goal", {9, 0, 4}, 1},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(TrackProgressView::Along(track, c.at), c.along, 1e-4f) << c.what;
}

TEST(TrackProgressViewTest, ATrackOfOneTileOrNoneIsDone) {
  EXPECT_EQ(TrackProgressView::Along({}, {1, 0, 1}), 1);
  EXPECT_EQ(TrackProgressView::Along({{0, 0, 0}}, {1, 0, 1}), 1);
  // Tiles on one spot have no length to walk.
  EXPECT_EQ(TrackProgressView::Along({{2, 0, 2}, {2, 0, 2}}, {0, 0, 0}), 1);
}

// The HUD's bar in a level of two tiles, the goal one tile ahead, where the figure stands short
// of each tile's centre: a measure by the tiles' centres would stop near 70 % on the goal.
class TrackProgressInLevelTest : public test::GameFixture {
 protected:
  void SetUp() override {
    LoadLevels("tests/levels/win", 1);
    ASSERT_TRUE(RunUntil([&] { return scene().FindObjectOfType<MenuView>() != nullptr; }));
    TapAt({360, 640});
    ASSERT_TRUE(RunUntil([&] { return scene().FindObjectOfType<TrackProgressView>() != nullptr; }));
    progress = scene().FindObjectOfType<TrackProgressView>();
    character = scene().FindObjectOfType<Character>();
    board = scene().FindObjectOfType<Tiles>();
    ASSERT_TRUE(character && board && progress->_goal);
    ASSERT_EQ(board->Track().size(), 2u);
  }

  TrackProgressView* progress = nullptr;
  Character* character = nullptr;
  Tiles* board = nullptr;
};

TEST_F(TrackProgressInLevelTest, TheBarIsEmptyAtTheStartAndFullOnTheGoalWithOnePopOfTheStar) {
  StepFrames(5);
  EXPECT_EQ(progress->Shown(), 0);
  const glm::vec3 star = progress->_goal->LocalScale();

  character->transform().SetPosition(Character::StandPoint(*board->Track().back()));
  float largest = 0;
  for (int frame = 0; frame < 90; ++frame) {
    StepFrames(1);
    largest = std::max(largest, progress->_goal->LocalScale().x / star.x);
  }
  EXPECT_EQ(progress->Shown(), 1);
  EXPECT_GT(largest, 1.3f) << "the star pops as the bar fills";
  EXPECT_EQ(progress->_goal->LocalScale(), star) << "and settles back";

  // Standing on at the goal pops nothing more.
  StepFrames(60);
  EXPECT_EQ(progress->_goal->LocalScale(), star);
}

TEST(LevelMapViewTest, TheCurrentLevelIsCentralUnlessTheMapWouldStartBelowLevelOne) {
  struct Case {
    int current, dots;
    std::vector<int> levels;
  };
  const Case cases[] = {
      {1, 7, {1, 2, 3, 4, 5, 6, 7}},
      {3, 7, {1, 2, 3, 4, 5, 6, 7}},
      {4, 7, {1, 2, 3, 4, 5, 6, 7}},
      {5, 7, {2, 3, 4, 5, 6, 7, 8}},
      {30, 7, {27, 28, 29, 30, 31, 32, 33}},
      {12, 4, {11, 12, 13, 14}},
      {0, 3, {1, 2, 3}},
      {5, 0, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(LevelMapView::DotLevels(c.current, c.dots), c.levels)
        << "level " << c.current << ", " << c.dots << " dots";
}

TEST(LevelMapViewTest, TheLastLevelNumberThereIsStaysOnTheMap) {
  const std::vector<int> levels = LevelMapView::DotLevels(2147483647, 5);
  ASSERT_EQ(levels.size(), 5u);
  EXPECT_EQ(levels[2], 2147483647);
  EXPECT_EQ(levels[4], 2147483647);
}

}  // namespace
}  // namespace dt

namespace dt {
namespace {

// The start menu's map over a level of the meadow, for a player on level 12.
class LevelMapInMenuTest : public test::GameFixture {};

TEST_F(LevelMapInMenuTest, TheMapMarksDoneCurrentAndAheadLevelsAndTakesTheWorldsColours) {
  LevelLoader::SetCurrentLevelIndex(11);
  LoadLevels("tests/levels/win", 1);
  ASSERT_TRUE(RunUntil([&] {
    MenuView* menu = scene().FindObjectOfType<MenuView>();
    return menu != nullptr;
  }));
  const LevelMapView& map = *scene().FindObjectOfType<LevelMapView>();
  const TrackScenery& world = *scene().FindObjectOfType<TrackScenery>(true);
  ASSERT_EQ(map._dots.size(), 7u);
  ASSERT_EQ(map._stars.size(), 7u);
  const std::vector<int> levels = {9, 10, 11, 12, 13, 14, 15};
  for (std::size_t i = 0; i < levels.size(); ++i) {
    const int level = levels[i];
    EXPECT_EQ(map._numbers[i]->GetText(), std::to_string(level));
    EXPECT_EQ(map._stars[i]->gameObject().ActiveSelf(), level < 12) << "level " << level;
    const glm::vec4 fill = map._dots[i]->Color();
    EXPECT_EQ(fill, level < 12    ? map._doneColor
                    : level == 12 ? map._currentColor
                                  : map._aheadColor)
        << "level " << level;
    const float scale = map._dots[i]->transform().Parent()->LocalScale().x;
    if (level == 12)
      EXPECT_GT(scale, 1.1f) << "the current node stands out";
    else
      EXPECT_EQ(scale, 1) << "level " << level;
  }
  // The pin stands over the current node, and stays there as it bobs.
  const Transform& current = *map._dots[3]->transform().Parent();
  for (int frame = 0; frame < 40; ++frame) {
    StepFrames(1);
    EXPECT_NEAR(map._pin->Position().x, current.Position().x, 0.01f);
    EXPECT_GT(map._pin->Position().y, current.Position().y + 30);
  }
  // The ground and the trail are the world's.
  const glm::vec4 ground = map._ground->Color();
  EXPECT_NEAR(ground.y / ground.x, world._groundColor.y / world._groundColor.x, 1e-3f);
  for (const Ref<Image>& step : map._trail)
    EXPECT_EQ(glm::vec3(step->Color()), glm::vec3(world._pathColor));
}

}  // namespace
}  // namespace dt
