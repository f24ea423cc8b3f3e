// Money, power and the level index stop at the ends of the int range instead of wrapping, in
// both directions and from both signs of the second value.

#include <gtest/gtest.h>

#include <climits>

#include "platform/Saturating.h"

namespace dt {
namespace {

TEST(SaturatingTest, SumsAndDifferencesStopAtTheEndsOfTheRange) {
  struct Case {
    int a, b, sum, difference;
  };
  const Case cases[] = {
      {3, 5, 8, -2},
      {INT_MAX, 1, INT_MAX, INT_MAX - 1},
      {INT_MAX, -1, INT_MAX - 1, INT_MAX},
      {INT_MIN, -1, INT_MIN, INT_MIN + 1},
      {INT_MIN, 1, INT_MIN + 1, INT_MIN},
      {INT_MAX, INT_MAX, INT_MAX, 0},
      {INT_MIN, INT_MIN, INT_MIN, 0},
      {INT_MIN, INT_MAX, -1, INT_MIN},
      {INT_MAX, INT_MIN, -1, INT_MAX},
      {-5, INT_MIN, INT_MIN, INT_MAX - 4},
      {5, INT_MIN, INT_MIN + 5, INT_MAX},
      {0, INT_MIN, INT_MIN, INT_MAX},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.a) + " and " + std::to_string(c.b));
    EXPECT_EQ(SaturatingAdd(c.a, c.b), c.sum);
    EXPECT_EQ(SaturatingSub(c.a, c.b), c.difference);
  }
  static_assert(SaturatingAdd(INT_MAX, 1) == INT_MAX, "usable in constant expressions");
}

}  // namespace
}  // namespace dt
