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

// The three cases of the range mapping, against the generator's outputs from seed 0.
TEST_F(RandomTest, RangeMapping) {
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
  TMersenneTwister outputs(0);
  for (int round = 0; round < 50; ++round)
    for (const TCase& k : cases) {
      const uint64_t r = outputs.Next();
      int64_t expected;
      if (k.Range > 0) expected = static_cast<int64_t>((static_cast<uint64_t>(k.Range) * r) >> 32);
      else if (k.Range == 0) expected = 0;
      else expected = static_cast<int32_t>(((int64_t{k.Range} + 1) * static_cast<int64_t>(r)) >> 32);
      const int32_t value = Random(k.Range);
      ASSERT_EQ(value, expected) << "range " << k.Range << " round " << round;
      ASSERT_GE(value, k.Min);
      ASSERT_LE(value, k.Max);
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
