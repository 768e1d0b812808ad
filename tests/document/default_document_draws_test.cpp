// The order and count of random draws: which fractal a run produces depends on them.
#include <gtest/gtest.h>

#include "default_document_fractals.h"
#include "engine/Random.h"
#include "platform/Debug.h"

namespace {

// A second run of the generator, from its start, mapped to a range like Random.
class TReferenceRun {
public:
  int32_t Next(int32_t ARange) {
    const uint64_t r = FGenerator.Next();
    return static_cast<int32_t>((static_cast<uint64_t>(ARange) * r) >> 32);
  }

private:
  TMersenneTwister FGenerator{0};
};

struct TDrawCountCase {
  const char* Name;
  TVVariableFractal* TDefaultDocumentFractals::*Fractal;
  int32_t V;
  int32_t IFSCount;
  int32_t ValuesPerIteration;
};

class FractalDraws : public ::testing::TestWithParam<TDrawCountCase> {};

TEST_P(FractalDraws, EachIterationTakesItsValuesInOrder) {
  const TDrawCountCase& c = GetParam();
  TDebugCapture debug;
  ResetRandomGenerator();
  TReferenceRun reference;
  TDefaultDocumentFractals doc;
  TVVariableFractal* f = doc.*c.Fractal;
  f->Init();
  const int iterations = 3;
  for (int k = 0; k < iterations; ++k) {
    f->Iterate(false);
    f->RenderLast(0.5f);
    const TGrove& g = f->GetGrove(k);
    // V IFS draws over the IFSs, then four buffer draws over V per new buffer, in buffer order.
    for (int32_t i = 0; i < c.V; ++i)
      EXPECT_EQ(g.Trees[size_t(i)].IFSIndex, reference.Next(c.IFSCount)) << k << "/" << i;
    for (int32_t i = 0; i < c.V; ++i) {
      ASSERT_EQ(g.Trees[size_t(i)].BufferIndices.size(), 4u);
      for (int32_t j = 0; j < 4; ++j)
        EXPECT_EQ(g.Trees[size_t(i)].BufferIndices[size_t(j)], reference.Next(c.V)) << k << "/" << i << "/" << j;
    }
  }
  // Rendering and a new Init draw nothing: the next value is the one after 3 iterations' worth.
  f->Render(0, 1.0f);
  f->Init();
  EXPECT_EQ(c.ValuesPerIteration, c.V + 4 * c.V);
  EXPECT_EQ(Random(1000000), reference.Next(1000000));
}

INSTANTIATE_TEST_SUITE_P(
    DefaultDocument, FractalDraws,
    ::testing::Values(TDrawCountCase{"MixedSierpinski", &TDefaultDocumentFractals::Mixed, 5, 2, 25},
                      TDrawCountCase{"Sierpinski", &TDefaultDocumentFractals::Sierpinski, 1, 1, 5}),
    [](const ::testing::TestParamInfo<TDrawCountCase>& Info) { return std::string(Info.param.Name); });

// The choices of a session of Init and Step requests over both fractals.
std::vector<std::vector<TFunctionTree>> Session() {
  TDebugCapture debug;
  ResetRandomGenerator();
  TDefaultDocumentFractals doc;
  std::vector<std::vector<TFunctionTree>> choices;
  doc.Mixed->Init();
  doc.Sierpinski->Init();
  for (int k = 0; k < 4; ++k) {
    TVVariableFractal* f = k % 2 ? doc.Sierpinski : doc.Mixed;
    f->Iterate(false);
    f->RenderLastFull();
    choices.push_back(f->GetGrove(f->IterationCount() - 1).Trees);
  }
  return choices;
}

TEST(FractalSession, TwoRunsRecordTheSameChoices) {
  const auto first = Session();
  const auto second = Session();
  ASSERT_EQ(first.size(), second.size());
  for (size_t k = 0; k < first.size(); ++k) {
    ASSERT_EQ(first[k].size(), second[k].size());
    for (size_t i = 0; i < first[k].size(); ++i) {
      EXPECT_EQ(first[k][i].IFSIndex, second[k][i].IFSIndex);
      EXPECT_EQ(first[k][i].BufferIndices, second[k][i].BufferIndices);
    }
  }
}

}  // namespace
