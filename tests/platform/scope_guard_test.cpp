// Scope guards: the action runs however the scope is left, an exception included; a failure
// guard's action only when an exception leaves its scope.
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/ScopeGuard.h"

namespace {

TEST(ScopeGuard, TheActionRunsWhenTheScopeEndsAndWhenAnExceptionPasses) {
  int runs = 0;
  {
    const TScopeGuard guard([&runs] { ++runs; });
  }
  EXPECT_EQ(runs, 1);
  EXPECT_THROW(
      {
        const TScopeGuard guard([&runs] { ++runs; });
        throw std::runtime_error("passing");
      },
      std::runtime_error);
  EXPECT_EQ(runs, 2);
}

TEST(FailureGuard, TheActionRunsOnlyWhenAnExceptionLeavesTheScope) {
  int runs = 0;
  {
    const TFailureGuard guard([&runs] { ++runs; });
  }
  EXPECT_EQ(runs, 0);
  EXPECT_THROW(
      {
        const TFailureGuard guard([&runs] { ++runs; });
        throw std::runtime_error("passing");
      },
      std::runtime_error);
  EXPECT_EQ(runs, 1);
}

// Clean-up in a destructor that runs while another error unwinds: its own scope ends normally.
struct TUnwindingCleanUp {
  int& Runs;
  ~TUnwindingCleanUp() {
    const TFailureGuard guard([this] { ++Runs; });
  }
};

TEST(FailureGuard, AScopeThatEndsNormallyWhileAnotherErrorUnwindsIsNoFailure) {
  int runs = 0;
  EXPECT_THROW(
      {
        const TUnwindingCleanUp cleanUp{runs};
        throw std::runtime_error("passing");
      },
      std::runtime_error);
  EXPECT_EQ(runs, 0);
}

TEST(FailureGuard, ACleanUpThatFailsAsWellLeavesTheFirstError) {
  try {
    const TFailureGuard guard([] { throw std::logic_error("second"); });
    throw std::runtime_error("first");
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "first");
  }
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
