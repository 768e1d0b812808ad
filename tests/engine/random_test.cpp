#include "engine/Random.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>

namespace {

TEST(MersenneTwister, MatchesTheStandardSequence) {
  for (uint32_t seed : {0u, 5489u, 4357u}) {
    TMersenneTwister ours(seed);
    std::mt19937 reference(seed);
    for (int i = 0; i < 2000; ++i) ASSERT_EQ(ours.Next(), reference()) << "seed " << seed << " output " << i;
  }
  TMersenneTwister zero(0);
  EXPECT_EQ(zero.Next(), 2357136044u);
}

class RandomTest : public ::testing::Test {
protected:
  void SetUp() override { ResetRandomGenerator(); }
  void TearDown() override { ResetRandomGenerator(); }
};

TEST_F(RandomTest, FirstFiveDrawsOfFive) {
  int32_t values[5];
  for (int32_t& v : values) v = Random(5);
  EXPECT_EQ((std::vector<int32_t>(values, values + 5)), (std::vector<int32_t>{2, 2, 3, 4, 3}));
}

// The three cases of the range mapping on the first twelve outputs from seed 0 (r1 ... r12, one
// draw each, in order), worked out by hand with 2^32 = 4294967296:
//   n > 0: floor(n * r / 2^32); n = 0: 0; n < 0: floor((n + 1) * r / 2^32).
TEST_F(RandomTest, RangeMapping) {
  struct TCase {
    uint32_t Output;
    int32_t Range, Expected;
  };
  const TCase cases[] = {
      // 1 * 2357136044 < 2^32
      {2357136044u, 1, 0},
      // 5 * 2546248239 = 12731241195, between 2 * 2^32 = 8589934592 and 3 * 2^32 = 12884901888
      {2546248239u, 5, 2},
      // 7 * 3071714933 = 21502004531, between 5 * 2^32 = 21474836480 and 6 * 2^32 = 25769803776
      {3071714933u, 7, 5},
      // (2^31 - 1) * r / 2^32 = r / 2 - r / 2^32 = 1813046880 - 0.84...
      {3626093760u, std::numeric_limits<int32_t>::max(), 1813046879},
      {2588848963u, 0, 0},
      // (-1 + 1) * r = 0
      {3684848379u, -1, 0},
      // -4 * 2340255427 = -9361021708, between -3 * 2^32 = -12884901888 and -2 * 2^32 = -8589934592
      {2340255427u, -5, -3},
      // (-2^31 + 1) * r / 2^32 = -(r / 2 - r / 2^32) = -(1819459251.5 - 0.85) = -1819459250.65...
      {3638918503u, std::numeric_limits<int32_t>::min(), -1819459251},
      // -1 * 1819583497 / 2^32 = -0.42...
      {1819583497u, -2, -1},
      // 2 * 2678185683 = 5356371366, between 2^32 and 2 * 2^32
      {2678185683u, 2, 1},
      // 6 * 2774094101 = 16644564606, between 3 * 2^32 = 12884901888 and 4 * 2^32 = 17179869184
      {2774094101u, 6, 3},
      // -6 * 1650906866 = -9905441196, between -3 * 2^32 and -2 * 2^32
      {1650906866u, -7, -3},
  };
  TMersenneTwister outputs(0);
  for (const TCase& k : cases) {
    ASSERT_EQ(outputs.Next(), k.Output) << "the table's output before range " << k.Range;
    EXPECT_EQ(Random(k.Range), k.Expected) << "range " << k.Range << ", output " << k.Output;
  }
}

// Every draw lies in the range's values: 0 to n - 1 for n > 0, 0 for n = 0, n + 1 to 0 for n < 0.
TEST_F(RandomTest, DrawsStayInTheirRange) {
  struct TCase {
    int32_t Range;
    int64_t Min, Max;
  };
  const TCase cases[] = {
      {1, 0, 0},   {5, 0, 4},
      {7, 0, 6},   {std::numeric_limits<int32_t>::max(), 0, std::numeric_limits<int32_t>::max() - 1},
      {0, 0, 0},   {-1, 0, 0},
      {-5, -4, 0}, {std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::min() + 1, 0},
  };
  for (int round = 0; round < 50; ++round)
    for (const TCase& k : cases) {
      const int32_t value = Random(k.Range);
      ASSERT_GE(value, k.Min) << "range " << k.Range << " round " << round;
      ASSERT_LE(value, k.Max) << "range " << k.Range << " round " << round;
    }
}

TEST_F(RandomTest, ResetStartsTheSequenceAgain) {
  std::vector<int32_t> first, second;
  for (int i = 0; i < 700; ++i) first.push_back(Random(1000));
  ResetRandomGenerator();
  for (int i = 0; i < 700; ++i) second.push_back(Random(1000));
  EXPECT_EQ(first, second);
}

}  // namespace
