// Render: rebuilding an iteration's new buffers from its recorded choices, applied to the IFSs
// and maps as they are when it runs.
#include <gtest/gtest.h>

#include "engine/ComponentReferences.h"
#include "fractal_test_fakes.h"

using namespace fractal_test;

namespace {

class FractalRender : public TFractalTest {
public:
  // V = 2 over Two, three iterations with known draws; the buffers are F0..F7, generation m
  // being F(2m), F(2m+1).
  TVVariableFractal* ThreeIterations() {
    TVVariableFractal* f = Make(2, {Two});
    f->Init();
    Selector->Script = {{0, 0}, {1, 0}, {0, 0},  // iteration 0
                        {0, 0}, {1, 1}, {0, 1},  // iteration 1
                        {0, 0}, {0, 1}, {1, 0}};
    for (int k = 0; k < 3; ++k) f->Iterate(true);
    Log.clear();
    Debug.Clear();
    return f;
  }
};

TEST_F(FractalRender, LastIterationFillsTheCurrentBuffers) {
  TVVariableFractal* f = ThreeIterations();
  f->Render(2, 0.25f);
  EXPECT_EQ(Log, (TLog{"Clear(F6)", "Add(F6, A, F4, 0.25)", "Add(F6, B, F5, 0.25)", "Clear(F7)", "Add(F7, A, F5, 0.25)",
                       "Add(F7, B, F4, 0.25)"}));
  EXPECT_EQ(Debug.Lines(),
            (std::vector<std::string>{"VVF: Render(AIteration = 2, lambda: 0.25)", "VVF: Render: done"}));
}

TEST_F(FractalRender, AnOldIterationRefillsTheBuffersLaterGenerationsShow) {
  TVVariableFractal* f = ThreeIterations();
  f->Render(0, 0.5f);
  // Iteration 0 writes grove 1's input, not the current buffers.
  EXPECT_EQ(Log, (TLog{"Clear(F2)", "Add(F2, A, F1, 0.50)", "Add(F2, B, F0, 0.50)", "Clear(F3)", "Add(F3, A, F0, 0.50)",
                       "Add(F3, B, F0, 0.50)"}));
  EXPECT_EQ(f->GroveOutputBuffers(0), f->GetGrove(1).Buffers);
  // Generation 2 still views F2 and F3, which now hold the views at lambda 0.5.
  TFakeBuffer* f4 = Factory->Made[4];
  ASSERT_EQ(f4->Views.size(), 2u);
  EXPECT_EQ(f4->Views[0].Source, Factory->Made[3]);
  EXPECT_EQ(f4->Views[0].Source->Views[0].Lambda, 0.5f);
}

TEST_F(FractalRender, LambdaPlacesEveryViewByTheMapsMatrixAtLambda) {
  TVVariableFractal* f = ThreeIterations();
  f->RenderLast(0.75f);
  for (TFakeBuffer* b : {Factory->Made[6], Factory->Made[7]})
    for (const TFakeBuffer::TView& v : b->Views) EXPECT_EQ(v.Matrix, v.Map->ComputeMatrix(0.75f));
}

TEST_F(FractalRender, IndexOutsideTheHistoryRaisesTheListError) {
  TVVariableFractal* f = ThreeIterations();
  for (int32_t index : {3, -1, 100}) {
    Debug.Clear();
    try {
      f->Render(index, 1.0f);
      ADD_FAILURE() << "no error for " << index;
    } catch (const EListError& e) {
      EXPECT_EQ(e.Message(), Format("List index (%d) out of bounds", {index}));
    }
    EXPECT_EQ(Debug.Lines(), (std::vector<std::string>{Format("VVF: Render(AIteration = %d, lambda: 1.00)", {index})}));
    EXPECT_THROW(f->GetGrove(index), EListError);
  }
  EXPECT_TRUE(Log.empty());
}

TEST_F(TFractalTest, RenderLastRightAfterInitOnlyWritesItsFirstLine) {
  TVVariableFractal* f = Make(2, {Two});
  f->Init();
  Log.clear();
  Debug.Clear();
  f->RenderLast(0.3f);
  EXPECT_EQ(Debug.Lines(), (std::vector<std::string>{"VVF: Render(AIteration = -1, lambda: 0.30)"}));
  EXPECT_TRUE(Log.empty());
}

TEST_F(TFractalTest, DebugLinesUseTheLocaleSeparatorAndAnEmptyName) {
  TVVariableFractal* f = TVVariableFractal::CreateWith(Root.get(), 1, Factory, {Two}, Selector, Selector);
  f->Init();
  f->Iterate(false);
  const char saved = FormatSettings.DecimalSeparator;
  FormatSettings.DecimalSeparator = ',';
  Debug.Clear();
  f->RenderLast(0.5f);
  FormatSettings.DecimalSeparator = saved;
  EXPECT_EQ(Debug.Lines(), (std::vector<std::string>{": Render(AIteration = 0, lambda: 0,50)", ": Render: done"}));
}

TEST_F(TFractalTest, RemovingTheFirstIFSShiftsTheRecordedPositions) {
  TIFS* p = TIFS::CreateWith(Root.get(), {Maps[0]});
  TIFS* q = TIFS::CreateWith(Root.get(), {Maps[1]});
  TIFS* r = TIFS::CreateWith(Root.get(), {Maps[2]});
  TVVariableFractal* f = Make(3, {p, q, r});
  f->Init();
  Selector->Script = {{0, 1, 2}, {0}, {1}, {2}};
  f->Iterate(true);
  f->IFSs()->Delete(0);
  Log.clear();
  f->RenderLast(1.0f);
  // Position 0 now names q, position 1 names r, position 2 names nothing.
  EXPECT_EQ(Log, (TLog{"Clear(F3)", "Add(F3, B, F0, 1.00)", "Clear(F4)", "Add(F4, C, F1, 1.00)", "Clear(F5)"}));
}

TEST_F(TFractalTest, RenderUsesTheMapItemsAsTheyAreNow) {
  TIFS* ifs = TIFS::CreateWith(Root.get(), {Maps[0], nullptr, Maps[1]});
  TVVariableFractal* f = Make(1, {ifs});
  f->Init();
  f->Iterate(true);
  EXPECT_EQ(Filter(Log, "Add"), (TLog{"Add(F1, A, F0, 1.00)", "Add(F1, B, F0, 1.00)"}));
  // The empty item is set now, the first map is freed, and a fourth map comes after the draw.
  ifs->Transforms()->GetItem(1)->SetComponent(Maps[2]);
  ifs->Transforms()->Add()->SetComponent(Maps[3]);
  Maps[0]->Free();
  Log.clear();
  f->RenderLast(1.0f);
  EXPECT_EQ(Log, (TLog{"Clear(F1)", "Add(F1, C, F0, 1.00)", "Add(F1, B, F0, 1.00)"}));
}

TEST_F(TFractalTest, AFreedIFSRendersEmpty) {
  TVVariableFractal* f = Make(1, {Two});
  f->Init();
  f->Iterate(true);
  Two->Free();
  Log.clear();
  f->RenderLast(1.0f);
  EXPECT_EQ(Log, (TLog{"Clear(F1)"}));
  EXPECT_EQ(f->IFSCount(), 1);
  EXPECT_EQ(f->GetIFS(0), nullptr);
}

}  // namespace
