// Scope guards: the action runs however the scope is left, an exception included.
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/ScopeGuard.h"

namespace {

TEST(ScopeGuard, TheActionRunsWhenTheScopeEndsAndWhenAnExceptionPasses) {
  int runs = 0;
  { const TScopeGuard guard([&runs] { ++runs; }); }
  EXPECT_EQ(runs, 1);
  EXPECT_THROW(
      {
        const TScopeGuard guard([&runs] { ++runs; });
        throw std::runtime_error("passing");
      },
      std::runtime_error);
  EXPECT_EQ(runs, 2);
}

TEST(ScopeGuard, AFlagIsSetForTheScopeOnly) {
  bool flag = false;
  try {
    const auto busy = ScopedFlag(flag);
    EXPECT_TRUE(flag);
    throw std::runtime_error("passing");
  } catch (const std::runtime_error&) {
  }
  EXPECT_FALSE(flag);
}

TEST(ScopeGuard, ACountNestsAndFallsBack) {
  int count = 0;
  {
    const auto outer = ScopedCount(count);
    {
      const auto inner = ScopedCount(count);
      EXPECT_EQ(count, 2);
    }
    EXPECT_EQ(count, 1);
  }
  EXPECT_EQ(count, 0);
}

}  // namespace
