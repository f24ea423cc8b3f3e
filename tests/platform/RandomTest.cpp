// Tests of the seedable generator: reference output, bounds, bias and reproducibility.

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cstdint>
#include <set>
#include <vector>

#include "platform/Random.h"

namespace dt {
namespace {

std::vector<std::uint32_t> Draws(std::uint64_t seed, int count) {
  Random::Seed(seed);
  std::vector<std::uint32_t> values;
  for (int i = 0; i < count; ++i) values.push_back(Random::NextU32());
  return values;
}

TEST(RandomTest, MatchesPublishedPcg32Output) {
  // The PCG32 reference demo (seed 42, stream 54) prints these six numbers.
  EXPECT_EQ(Draws(42, 6), (std::vector<std::uint32_t>{0xa15c02b7, 0x7b47f409, 0xba1d3330,
                                                      0x83d2f293, 0xbfa4784b, 0xcbed606e}));
}

TEST(RandomTest, SameSeedGivesSameSequenceAndOtherSeedsDiffer) {
  EXPECT_EQ(Draws(7, 100), Draws(7, 100));
  EXPECT_NE(Draws(7, 100), Draws(8, 100));
  EXPECT_NE(Draws(0, 100), Draws(1ULL << 63U, 100));
}

TEST(RandomTest, PinnedRangeValues) {
  // Pinned so that a change of algorithm, stream or bounding method shows up here: saved seeds
  // and replays depend on these exact numbers. They were worked out independently of this code:
  // from the reference output above (INT_MIN + 0xa15c02b7 - 1, and -1 + 2 * (0x7b47f4 / 0xffffff))
  // and, for the dice, from a separate model of PCG32 and Lemire's method.
  Random::Seed(0);
  std::vector<int> dice;
  for (int i = 0; i < 8; ++i) dice.push_back(Random::Range(1, 7));
  EXPECT_EQ(dice, (std::vector<int>{2, 5, 3, 6, 4, 5, 3, 2}));
  Random::Seed(42);
  EXPECT_EQ(Random::Range(INT_MIN, INT_MAX), 559678134);
  EXPECT_FLOAT_EQ(Random::Range(-1.0f, 1.0f), -0.036866609f);
}

struct IntRange {
  int min;
  int max;
};

TEST(RandomTest, IntegersStayInsideBoundsAndSmallRangesHitEveryValue) {
  const IntRange ranges[] = {
      {0, 6}, {-3, 3}, {1, 2}, {0, 1000}, {INT_MIN, INT_MIN + 3}, {INT_MAX - 3, INT_MAX}, {-1, 1}};
  Random::Seed(123);
  for (const IntRange& r : ranges) {
    SCOPED_TRACE(testing::Message() << "[" << r.min << ", " << r.max << ")");
    std::set<int> seen;
    for (int i = 0; i < 20000; ++i) {
      int value = Random::Range(r.min, r.max);
      ASSERT_GE(value, r.min);
      ASSERT_LT(value, r.max);
      seen.insert(value);
    }
    EXPECT_EQ(static_cast<long long>(seen.size()), static_cast<long long>(r.max) - r.min);
  }
}

TEST(RandomTest, EqualOrReversedBoundsGiveTheMinimum) {
  const IntRange ranges[] = {{5, 5}, {7, 3}, {INT_MIN, INT_MIN}, {INT_MAX, INT_MIN}, {0, -1}};
  for (const IntRange& r : ranges) EXPECT_EQ(Random::Range(r.min, r.max), r.min);
  EXPECT_EQ(Random::Range(2.5f, 2.5f), 2.5f);
  EXPECT_EQ(Random::Range(3.0f, -3.0f), 3.0f);
}

TEST(RandomTest, FullIntRangeReachesBothEnds) {
  // 2^32 - 1 possible values: draws must come close to both INT_MIN and INT_MAX - 1 and cover
  // both signs, which fails if the span is computed in 32-bit arithmetic.
  Random::Seed(99);
  long long lowest = LLONG_MAX;
  long long highest = LLONG_MIN;
  int negatives = 0;
  const int draws = 100000;
  for (int i = 0; i < draws; ++i) {
    int value = Random::Range(INT_MIN, INT_MAX);
    ASSERT_LT(value, INT_MAX);
    lowest = std::min<long long>(lowest, value);
    highest = std::max<long long>(highest, value);
    negatives += value < 0;
  }
  const long long nearEnd = (1LL << 32) / 1000;
  EXPECT_LT(lowest, static_cast<long long>(INT_MIN) + nearEnd);
  EXPECT_GT(highest, static_cast<long long>(INT_MAX) - nearEnd);
  EXPECT_NEAR(negatives, draws / 2, draws / 50);
}

TEST(RandomTest, LargeSpansAreUnbiased) {
  // With a span of 3 * 2^30, taking draws modulo the span makes the lowest 2^30 values twice as
  // likely, and multiply-high without rejection makes every third value twice as likely.
  const long long span = 3LL << 30U;
  const int max = static_cast<int>(static_cast<long long>(INT_MIN) + span);
  Random::Seed(5);
  const int draws = 60000;
  int lowThird = 0;
  int multiplesOfThree = 0;
  for (int i = 0; i < draws; ++i) {
    long long offset = static_cast<long long>(Random::Range(INT_MIN, max)) - INT_MIN;
    lowThird += offset < (1LL << 30U);
    multiplesOfThree += offset % 3 == 0;
  }
  EXPECT_NEAR(lowThird, draws / 3, draws / 50);
  EXPECT_NEAR(multiplesOfThree, draws / 3, draws / 50);
}

TEST(RandomTest, FloatsStayInsideInclusiveBounds) {
  struct FloatRange {
    float min;
    float max;
  };
  const FloatRange ranges[] = {{0.0f, 1.0f}, {-5.0f, 5.0f}, {1e-6f, 2e-6f}, {-FLT_MAX, FLT_MAX}};
  Random::Seed(11);
  for (const FloatRange& r : ranges) {
    SCOPED_TRACE(testing::Message() << "[" << r.min << ", " << r.max << "]");
    float lowest = r.max;
    float highest = r.min;
    for (int i = 0; i < 20000; ++i) {
      float value = Random::Range(r.min, r.max);
      ASSERT_GE(value, r.min);
      ASSERT_LE(value, r.max);
      lowest = std::min(lowest, value);
      highest = std::max(highest, value);
    }
    // Spread over the range, not stuck at one end.
    const float tenth = r.max / 10.0f - r.min / 10.0f;
    EXPECT_LT(lowest, r.min + tenth);
    EXPECT_GT(highest, r.max - tenth);
  }
}

}  // namespace
}  // namespace dt
