// Tests of which world labels show as badges: the nearest keep their place, one that would
// cover a shown badge is left out, and badges fade out a few tiles ahead.

#ifdef DICETRAIL_HAS_WINDOW

#include <gtest/gtest.h>

#include <vector>

#include "render/BadgeLayout.h"

namespace dt {
namespace {

using Indices = std::vector<std::size_t>;

Indices Shown(const std::vector<BadgeSpot>& spots, float gap = 4) {
  Indices order, shown;
  KeepUncoveredBadges(spots, gap, order, shown);
  return shown;
}

TEST(BadgeLayoutTest, TheNearestBadgeKeepsItsPlaceAndACoveringOneIsLeftOut) {
  struct Case {
    const char* what;
    std::vector<BadgeSpot> spots;
    Indices shown;
  };
  const glm::vec2 half{30, 20};
  const Case cases[] = {
      {"apart", {{{0, 0}, half, 8}, {{0, 100}, half, 9}}, {0, 1}},
      {"the far one over the near one", {{{10, 30}, half, 9}, {{0, 0}, half, 7}}, {1}},
      {"within the gap", {{{0, 0}, half, 7}, {{0, 42}, half, 9}}, {0}},
      {"just beyond the gap", {{{0, 0}, half, 7}, {{0, 45}, half, 9}}, {0, 1}},
      // A badge left out covers nothing: the third stays although it overlaps the second.
      {"a chain", {{{0, 0}, half, 6}, {{0, 30}, half, 7}, {{0, 60}, half, 8}}, {0, 2}},
      {"side by side", {{{0, 0}, half, 7}, {{70, 0}, half, 7}}, {0, 1}},
  };
  for (const Case& c : cases) EXPECT_EQ(Shown(c.spots), c.shown) << c.what;
}

TEST(BadgeLayoutTest, BadgesFadeOutAFewTilesAhead) {
  EXPECT_EQ(BadgeFade(3), 1);
  EXPECT_EQ(BadgeFade(kBadgeFadeStart), 1);
  EXPECT_FLOAT_EQ(BadgeFade((kBadgeFadeStart + kBadgeFadeEnd) / 2), 0.5f);
  EXPECT_EQ(BadgeFade(kBadgeFadeEnd), 0);
  EXPECT_EQ(BadgeFade(40), 0);
}

TEST(BadgeLayoutTest, ABadgeIsLeftOutOverAFigureInFrontOfItOrJustBehindIt) {
  struct Case {
    const char* what;
    BadgeSpot badge;
    bool covers;
  };
  // A figure 60 pixels wide and 200 high, 8 units ahead.
  const FigureSpot figure{{-30, -100}, {30, 100}, 8};
  const glm::vec2 half{30, 20};
  const Case cases[] = {
      {"on the body of a figure in front", {{0, 0}, half, 10}, true},
      {"on the face of a figure a step behind", {{0, 90}, half, 7}, true},
      {"over a crowd far behind", {{0, 0}, half, 8 - kFigureReachBehindBadge - 0.1f}, false},
      {"above the head", {{0, 125}, half, 9}, false},
      {"beside the figure", {{65, 0}, half, 9}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(BadgeCoversFigure(c.badge, figure), c.covers) << c.what;
}

TEST(BadgeLayoutTest, ABadgeThatWouldSlipUnderTheInterfaceIsLeftOut) {
  // A counter 200 x 80 pixels whose lower left corner is at (100, 300).
  const std::vector<glm::vec4> counter{{100, 300, 300, 380}};
  const glm::vec2 half{30, 20};
  struct Case {
    const char* what;
    glm::vec2 centre;
    bool under;
  };
  const Case cases[] = {
      {"wholly under it", {200, 340}, true},        {"half under its lower edge", {200, 295}, true},
      {"just below it", {200, 279}, false},         {"just beside it", {331, 340}, false},
      {"overlapping its corner", {320, 310}, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(BadgeUnderInterface({c.centre, half, 8}, counter), c.under) << c.what;
  EXPECT_FALSE(BadgeUnderInterface({{200, 340}, half, 8}, {})) << "no interface";
}

TEST(BadgeLayoutTest, ABadgeShowsSolidUntilHalfFadedAndThenNotAtAll) {
  EXPECT_TRUE(BadgeShown(kBadgeFadeStart));
  EXPECT_TRUE(BadgeShown((kBadgeFadeStart + kBadgeFadeEnd) / 2 - 0.01f));
  EXPECT_FALSE(BadgeShown((kBadgeFadeStart + kBadgeFadeEnd) / 2 + 0.01f));
  EXPECT_FALSE(BadgeShown(kBadgeFadeEnd));
}

TEST(BadgeLayoutTest, ABoxMovesTheLeastWayOffWhatItMustKeepClearOfAndStaysInItsArea) {
  // A word 100 (or 200) x 40 pixels over a trophy 40 x 60, in a view 400 x 400 about the centre.
  const glm::vec4 area{-200, -200, 200, 200};
  const glm::vec4 trophy{-20, -30, 20, 30};
  struct Case {
    const char* what;
    glm::vec4 box;
    std::vector<glm::vec4> keepClear;
    glm::vec4 area;
    bool found;
    glm::vec2 move;
  };
  const Case cases[] = {
      {"apart: no move", {-50, 60, 50, 100}, {trophy}, area, true, {0, 0}},
      {"low on it: down", {-50, -40, 50, 0}, {trophy}, area, true, {0, -34}},
      {"high on it: up", {-50, 10, 50, 50}, {trophy}, area, true, {0, 24}},
      {"no room above: down", {-100, 10, 100, 50}, {trophy}, {-200, -200, 200, 60}, true, {0, -84}},
      {"no room above or below: aside",
       {-60, 10, 40, 50},
       {trophy},
       {-200, -40, 200, 60},
       true,
       {-64, 0}},
      {"no room anywhere", {-50, 10, 50, 50}, {trophy}, {-60, -40, 60, 60}, false, {0, 0}},
      // Lifted off the trophy it would land on a second box: it goes down instead.
      {"off one onto another",
       {-100, 10, 100, 50},
       {trophy, {-20, 60, 20, 120}},
       area,
       true,
       {0, -84}},
  };
  for (const Case& c : cases) {
    bool found = !c.found;
    const glm::vec2 move = MoveClearOf(c.box, c.area, c.keepClear, 4, &found);
    EXPECT_EQ(found, c.found) << c.what;
    EXPECT_NEAR(move.x, c.move.x, 1e-3f) << c.what;
    EXPECT_NEAR(move.y, c.move.y, 1e-3f) << c.what;
    if (!found) continue;
    const glm::vec4 moved = c.box + glm::vec4(move, move);
    for (const glm::vec4& k : c.keepClear) EXPECT_FALSE(BoxesOverlap(moved, k, 4)) << c.what;
    EXPECT_TRUE(moved.x >= c.area.x && moved.y >= c.area.y && moved.z <= c.area.z &&
                moved.w <= c.area.w)
        << c.what;
  }
}

}  // namespace
}  // namespace dt

#endif  // DICETRAIL_HAS_WINDOW
