// The change test of Single settings: only an ordered difference is a change.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>

#include "platform/SingleValue.h"

namespace {

// One row: the old value, the new value, and whether the change test should find them different.
struct TSingleCase {
  const char* Name;
  float Old, New;
  bool Changed;
};

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr float Inf = std::numeric_limits<float>::infinity();

class SingleChange : public ::testing::TestWithParam<TSingleCase> {};

// ChangeSingle must agree with SingleChanged and write only on a change. When there is no change,
// memcmp compares bits, because == could not tell -0 from 0 and is false for NaN.
TEST_P(SingleChange, StoresOnlyAChange) {
  const TSingleCase& c = GetParam();
  EXPECT_EQ(SingleChanged(c.Old, c.New), c.Changed);
  float field = c.Old;
  EXPECT_EQ(ChangeSingle(field, c.New), c.Changed);
  if (c.Changed) EXPECT_EQ(field, c.New);
  else EXPECT_EQ(std::memcmp(&field, &c.Old, sizeof field), 0);
}

// 0 and -0 compare equal, and any comparison with NaN is unordered, so those rows expect false.
// The last argument names each test after its row.
INSTANTIATE_TEST_SUITE_P(
    Cases, SingleChange,
    ::testing::Values(TSingleCase{"Equal", 1.5f, 1.5f, false}, TSingleCase{"Different", 1.5f, 2.0f, true},
                      TSingleCase{"SignedZeros", 0.0f, -0.0f, false}, TSingleCase{"NaNNew", 1.0f, NaN, false},
                      TSingleCase{"NaNOld", NaN, 1.0f, false}, TSingleCase{"NaNBoth", NaN, NaN, false},
                      TSingleCase{"Infinity", 1.0f, Inf, true}),
    [](const ::testing::TestParamInfo<TSingleCase>& Info) { return std::string(Info.param.Name); });

}  // namespace
