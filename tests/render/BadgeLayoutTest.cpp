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

}  // namespace
}  // namespace dt

#endif  // DICETRAIL_HAS_WINDOW
