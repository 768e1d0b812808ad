/*
 * Tests the selectors, which fill integer arrays from the one random generator shared by the whole
 * run, restarted by ResetRandomGenerator before and after each test. Expected replays a seed-0
 * twister up to a given output and maps it as floor(range * r / 2^32). Comparing this with the
 * next Random(1000) shows how many outputs a call has used. TWeightsGiven writes the protected
 * weight fields directly so weighted choice can be tested with weights other than the defaults.
 */
#include "engine/Selectors.h"

#include <gtest/gtest.h>

#include <initializer_list>

#include "engine/Random.h"
#include "platform/DataModule.h"
#include "platform/Exceptions.h"
#include "platform/TypeInfo.h"

namespace {

// A weighted selector with weights, which the program has no way to give.
class TWeightsGiven : public TIIDWeightedSelector {
  QM_CLASS(TWeightsGiven, TIIDWeightedSelector)
  explicit TWeightsGiven(TComponent* AOwner) : TIIDWeightedSelector(AOwner) {}
  // The weights and their sum are set together so they always agree; {1, 0, 3} gives a total of 4.
  void SetWeights(std::initializer_list<int32_t> AWeights) {
    FWeights = AWeights;
    FTotalWeight = 0;
    for (int32_t w : AWeights) FTotalWeight += w;
  }

protected:
  ~TWeightsGiven() override = default;
};
QM_IMPLEMENT_COMPONENT(TWeightsGiven)
void TWeightsGiven::DeclareProperties(TPropertyList&) {}

// The n-th output of the run's sequence (0-based) mapped to ARange.
int32_t Expected(int APosition, int32_t ARange) {
  TMersenneTwister g(0);
  uint32_t r = 0;
  for (int i = 0; i <= APosition; ++i) r = g.Next();
  // Example: range 1000 and the first seed-0 output 2357136044 give 2357136044000 >> 32 = 548. The
  // unsigned product only matches Random for the positive ranges passed here.
  return static_cast<int32_t>((static_cast<uint64_t>(ARange) * r) >> 32);
}

class SelectorsTest : public ::testing::Test {
protected:
  void SetUp() override { ResetRandomGenerator(); }
  void TearDown() override { ResetRandomGenerator(); }
  TOwnedPtr<TDataModule> Root{new TDataModule(nullptr)};
  TIIDUniformSelector* Uniform = new TIIDUniformSelector(Root.get());
  TIIDWeightedSelector* Weighted = new TIIDWeightedSelector(Root.get());
};

TEST_F(SelectorsTest, FirstUniformSelectOfARun) { EXPECT_EQ(Uniform->Select(5, 5), (TIntegerArray{2, 2, 3, 4, 3})); }

TEST_F(SelectorsTest, SelectOfNothingConsumesNothing) {
  for (TSelector* s : {static_cast<TSelector*>(Uniform), static_cast<TSelector*>(Weighted)})
    for (int32_t range : {-3, 0, 1, 5}) EXPECT_TRUE(s->Select(0, range).empty());
  // Random(5) = 2 is the run's first output mapped to 5 (5 * 2357136044 / 2^32 = 2.74), so no
  // selector drew anything.
  EXPECT_EQ(Random(5), 2);  // still the first output of the run
}

struct TZerosCase {
  bool Weighted;
  int32_t Range;
};

TEST_F(SelectorsTest, ZerosStillConsumeOneOutputPerValue) {
  const TZerosCase cases[] = {{false, 1}, {false, 0}, {true, -3}, {true, 0}, {true, 1}, {true, 5}, {true, 1000}};
  int consumed = 0;
  for (const TZerosCase& k : cases) {
    TSelector* s = k.Weighted ? static_cast<TSelector*>(Weighted) : Uniform;
    EXPECT_EQ(s->Select(4, k.Range), TIntegerArray(4, 0)) << "range " << k.Range;
    consumed += 4;
    // Each Select(4, ...) uses four outputs even when every value is 0. After the k-th case,
    // Random reads output 5k + 4 (0-based), which is the position that consumed holds.
    EXPECT_EQ(Random(1000), Expected(consumed, 1000));
    ++consumed;
  }
}

TEST_F(SelectorsTest, SelectorsShareOneSequence) {
  TIntegerArray a = Uniform->Select(3, 10);
  Weighted->Select(2, 10);
  auto* other = new TIIDUniformSelector(Root.get());
  TIntegerArray b = other->Select(2, 10);
  EXPECT_EQ(a, (TIntegerArray{Expected(0, 10), Expected(1, 10), Expected(2, 10)}));
  // Outputs 0-2 went to a and 3-4 to Weighted, so a new selector continues at output 5: one
  // sequence shared across instances.
  EXPECT_EQ(b, (TIntegerArray{Expected(5, 10), Expected(6, 10)}));
}

TEST_F(SelectorsTest, UniformValuesLieInTheRange) {
  for (int32_t v : Uniform->Select(1000, 7)) {
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 7);
  }
}

TEST_F(SelectorsTest, PlainSelectorIsAbstractButCreatable) {
  TComponent* made = TSelector::StaticClass()->CreateComponent(Root.get());
  try {
    // The created TSelector throws before drawing, as the later Random(5) = 2 confirms.
    made->As<TSelector>()->Select(3, 3);
    FAIL() << "no exception";
  } catch (const EAbstractError& e) {
    EXPECT_EQ(e.Message(), "Abstract method called");
  }
  EXPECT_EQ(Random(5), 2);  // no output was consumed
}

TEST_F(SelectorsTest, SelectorsPublishOnlyNameAndTag) {
  for (TClass c : {TSelector::StaticClass(), TIIDUniformSelector::StaticClass(), TIIDWeightedSelector::StaticClass()})
    EXPECT_EQ(c->Properties().size(), 2u) << c->ClassName();
}

TEST_F(SelectorsTest, GivenWeightsChooseInProportion) {
  auto* s = new TWeightsGiven(Root.get());
  s->SetWeights({1, 0, 3});
  int counts[3] = {0, 0, 0};
  for (int32_t v : s->Select(4000, 3)) {
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 3);
    ++counts[v];
  }
  EXPECT_EQ(counts[1], 0);
  // Weights 1 and 3 out of 4 over 4000 draws expect about 1000 and 3000; 120 allows for sampling
  // spread, while the zero weight must never be picked.
  EXPECT_NEAR(counts[0], 1000, 120);
  EXPECT_NEAR(counts[2], 3000, 120);
  // ARange limits the weights visited: with the first weight alone every value is 0, and each
  // value still takes one draw.
  ResetRandomGenerator();
  TIntegerArray limited = s->Select(50, 1);
  for (int32_t v : limited) EXPECT_EQ(v, 0);
  // Fifty values took exactly fifty outputs, so the next Random reads output 50.
  EXPECT_EQ(Random(1000), Expected(50, 1000));
}

}  // namespace
