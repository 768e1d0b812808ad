// Iterate: the draws, their order, the recorded groves and the generations of buffers, and what
// an iteration leaves behind when it cannot run or fails.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "fractal_test_fakes.h"

using namespace fractal_test;

namespace {

// With V = 3 over two IFSs, Iterate first makes all three new buffers, then makes one IFS draw for
// all buffers and one source draw per buffer, and records each choice as a tree of grove 0.
TEST_F(TFractalTest, IterateDrawsOneIFSPerBufferThenOneSourcePerMap) {
  TVVariableFractal* f = Make(3, {Four, Two});
  f->Init();
  Log.clear();
  Debug.Clear();
  // Answers in call order: {1, 0, 1} picks an IFS per buffer from 2 IFSs; buffer 0 takes Two, so 2
  // sources from 3 buffers ({2, 0}); buffer 1 takes Four, so 4 sources ({0, 1, 2, 1}); buffer 2
  // takes Two again ({1, 1}).
  Selector->Script = {{1, 0, 1}, {2, 0}, {0, 1, 2, 1}, {1, 1}};
  f->Iterate(false);
  // Select logs (count, range): Select(S, 3, 2) picks three IFSs from two, and each source draw
  // asks for as many buffers as the chosen IFS has maps, out of 3.
  EXPECT_EQ(Log, (TLog{"Create(F3)", "Create(F4)", "Create(F5)", "Select(S, 3, 2)", "Select(S, 2, 3)",
                       "Select(S, 4, 3)", "Select(S, 2, 3)"}));
  EXPECT_EQ(Debug.Lines(), (std::vector<std::string>{"VVF: Iterate(doRender: False)"}));
  ASSERT_EQ(f->IterationCount(), 1);
  const TGrove& g = f->GetGrove(0);
  ASSERT_EQ(g.Trees.size(), 3u);
  EXPECT_EQ(g.Trees[0].IFSIndex, 1);
  EXPECT_EQ(g.Trees[0].BufferIndices, (TIntegerArray{2, 0}));
  EXPECT_EQ(g.Trees[1].IFSIndex, 0);
  EXPECT_EQ(g.Trees[1].BufferIndices, (TIntegerArray{0, 1, 2, 1}));
  EXPECT_EQ(g.Trees[2].IFSIndex, 1);
  EXPECT_EQ(g.Trees[2].BufferIndices, (TIntegerArray{1, 1}));
  // The initial buffers live on as the grove's input; the new ones are current and empty.
  EXPECT_EQ(g.Buffers, (TBufferArray{Factory->Made[0], Factory->Made[1], Factory->Made[2]}));
  // Without rendering, the new buffers F3..F5 become current untouched: none of them was cleared.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(f->GetBuffer(i), Factory->Made[static_cast<size_t>(3 + i)]);
    EXPECT_EQ(Factory->Made[static_cast<size_t>(3 + i)]->ClearCount, 0);
  }
}

// Both buffers take Two; buffer 0 draws sources {1, 0} and buffer 1 draws {0, 0}, so at lambda 1
// F2 gets A over F1 and B over F0, and F3 gets both maps over F0.
TEST_F(TFractalTest, IterateWithRenderDrawsTheNewBuffersAtLambdaOne) {
  TVVariableFractal* f = Make(2, {Two});
  f->Init();
  Log.clear();
  Debug.Clear();
  Selector->Script = {{0, 0}, {1, 0}, {0, 0}};
  f->Iterate(true);
  // Clears and Adds are filtered apart, so only the order within each kind is checked here, not
  // how they interleave.
  EXPECT_EQ(Filter(Log, "Clear"), (TLog{"Clear(F2)", "Clear(F3)"}));
  EXPECT_EQ(Filter(Log, "Add"),
            (TLog{"Add(F2, A, F1, 1.00)", "Add(F2, B, F0, 1.00)", "Add(F3, A, F0, 1.00)", "Add(F3, B, F0, 1.00)"}));
  EXPECT_EQ(Debug.Lines(),
            (std::vector<std::string>{"VVF: Iterate(doRender: True)", "VVF: Render(AIteration = 0, lambda: 1.00)",
                                      "VVF: Render: done"}));
}

// Two buffers and three iterations: Init makes 2 and each Iterate makes 2 more, 8 in all, and each
// must sit in exactly one grove input or in the current array.
TEST_F(TFractalTest, EveryGenerationIsHeldByExactlyOneArray) {
  TVVariableFractal* f = Make(2, {Four});
  f->Init();
  for (int k = 0; k < 3; ++k) f->Iterate(k % 2 == 0);
  ASSERT_EQ(f->IterationCount(), 3);
  std::set<TBuffer*> seen;
  for (int m = 0; m < 3; ++m) {
    const TBufferArray& in = f->GroveInputBuffers(m);
    EXPECT_EQ(in.size(), 2u);
    for (TBuffer* b : in) EXPECT_TRUE(seen.insert(b).second);
    // Iteration m writes what iteration m + 1 reads; the last one writes the current buffers.
    const TBufferArray& out = f->GroveOutputBuffers(m);
    // Compared by address: the output of grove m is the very array that grove m + 1 holds as its
    // input.
    if (m < 2) EXPECT_EQ(&out, &f->GroveInputBuffers(m + 1));
    else EXPECT_EQ(out, (TBufferArray{f->GetBuffer(0), f->GetBuffer(1)}));
  }
  for (int i = 0; i < 2; ++i) EXPECT_TRUE(seen.insert(f->GetBuffer(i)).second);
  // Six grove inputs plus two current buffers account for all 8 buffers the factory made, so none
  // is dropped or shared.
  EXPECT_EQ(seen.size(), Factory->Made.size());
  EXPECT_EQ(f->GroveInputBuffers(0), (TBufferArray{Factory->Made[0], Factory->Made[1]}));
}

// Edge cases of the draw: which selector calls an iteration makes, what it records, and what
// the recorded choices render.
struct TDrawCase {
  const char* Name;
  // Builds the IFS list from the fixture (Four, Two, maps A..D) and its owner.
  std::function<std::vector<TIFS*>(TFractalTest&, TComponent*)> IFSs;
  std::vector<TIntegerArray> Script;
  TLog Selects;
  // Expected trees of grove 0, compared by IFSIndex and BufferIndices.
  std::vector<TFunctionTree> Trees;
  // The Add lines that RenderLast(0.5) must log after both Clears.
  TLog Adds;
};

class FractalDrawCase : public TFractalTest, public ::testing::WithParamInterface<TDrawCase> {
protected:
  std::vector<TIFS*> BuildIFSs() { return GetParam().IFSs(*this, Root.get()); }
};

TEST_P(FractalDrawCase, RecordsAndRendersTheChoices) {
  const TDrawCase& c = GetParam();
  // With V = 2, Init makes F0 and F1, and the iteration makes F2 and F3 whatever the IFS list
  // holds.
  TVVariableFractal* f = Make(2, BuildIFSs());
  f->Init();
  Log.clear();
  Selector->Script.assign(c.Script.begin(), c.Script.end());
  f->Iterate(false);
  EXPECT_EQ(Filter(Log, "Select"), c.Selects);
  EXPECT_EQ(Filter(Log, "Create").size(), 2u) << "the new buffers are made even when nothing is drawn";
  const TGrove& g = f->GetGrove(0);
  ASSERT_EQ(g.Trees.size(), c.Trees.size());
  for (size_t i = 0; i < c.Trees.size(); ++i) {
    EXPECT_EQ(g.Trees[i].IFSIndex, c.Trees[i].IFSIndex) << "tree " << i;
    EXPECT_EQ(g.Trees[i].BufferIndices, c.Trees[i].BufferIndices) << "tree " << i;
  }
  Log.clear();
  f->RenderLast(0.5f);
  EXPECT_EQ(Filter(Log, "Clear"), (TLog{"Clear(F2)", "Clear(F3)"}));
  EXPECT_EQ(Filter(Log, "Add"), c.Adds);
}

// An IFS on its own of the given maps, owned by AOwner.
TIFS* IFSOf(TComponent* AOwner, const std::vector<TTransformation*>& AMaps) { return TIFS::CreateWith(AOwner, AMaps); }

// NoIFSs logs no Select and records trees with IFSIndex 0 and no sources. In EmptyIFSItem and
// IFSWithoutMaps the IFS draw still counts every item (range 2), but a buffer whose pick is empty
// or has no maps gets no source draw. In EmptyMapItem the empty map slot still takes a source (3
// per buffer from 2) yet renders nothing, so F2 with {1, 0, 1} gets A over F1 and B over F1.
INSTANTIATE_TEST_SUITE_P(
    Draws, FractalDrawCase,
    ::testing::Values(
        TDrawCase{
            "NoIFSs", [](TFractalTest&, TComponent*) { return std::vector<TIFS*>{}; }, {}, {}, {{0, {}}, {0, {}}}, {}},
        TDrawCase{"EmptyIFSItem",
                  [](TFractalTest& test, TComponent*) {
                    return std::vector<TIFS*>{nullptr, test.Two};
                  },
                  {{0, 1}, {1, 0}},
                  {"Select(S, 2, 2)", "Select(S, 2, 2)"},
                  {{0, {}}, {1, {1, 0}}},
                  {"Add(F3, A, F1, 0.50)", "Add(F3, B, F0, 0.50)"}},
        TDrawCase{"IFSWithoutMaps",
                  [](TFractalTest& test, TComponent* o) {
                    return std::vector<TIFS*>{test.Two, IFSOf(o, {})};
                  },
                  {{1, 0}, {0, 1}},
                  {"Select(S, 2, 2)", "Select(S, 2, 2)"},
                  {{1, {}}, {0, {0, 1}}},
                  {"Add(F3, A, F0, 0.50)", "Add(F3, B, F1, 0.50)"}},
        TDrawCase{"EmptyMapItem",
                  [](TFractalTest& test, TComponent* o) {
                    return std::vector<TIFS*>{IFSOf(o, {test.Maps[0], nullptr, test.Maps[1]})};
                  },
                  {{0, 0}, {1, 0, 1}, {0, 1, 0}},
                  {"Select(S, 2, 1)", "Select(S, 3, 2)", "Select(S, 3, 2)"},
                  {{0, {1, 0, 1}}, {0, {0, 1, 0}}},
                  {"Add(F2, A, F1, 0.50)", "Add(F2, B, F1, 0.50)", "Add(F3, A, F0, 0.50)", "Add(F3, B, F0, 0.50)"}}),
    [](const ::testing::TestParamInfo<TDrawCase>& Info) { return std::string(Info.param.Name); });

// An iteration that cannot run, or fails half-way, leaves the fractal as it was.
struct TFailureCase {
  const char* Name;
  std::function<void(TFractalTest&, TVVariableFractal*)> Arrange;
  const char* Message;
  bool DrawsTaken;  // whether the selector was asked before the failure
};

class FractalIterateFailure : public TFractalTest, public ::testing::WithParamInterface<TFailureCase> {};

TEST_P(FractalIterateFailure, LeavesTheFractalAsItWas) {
  const TFailureCase& c = GetParam();
  // Init makes F0..F2 and the successful Iterate makes F3..F5; grove 0 reads F0..F2, and F3..F5
  // are current.
  TVVariableFractal* f = Make(3, {Four, Two});
  f->Init();
  f->Iterate(true);
  const TBufferArray current{f->GetBuffer(0), f->GetBuffer(1), f->GetBuffer(2)};
  c.Arrange(*this, f);
  Log.clear();
  try {
    // The failing Iterate may already have made F6 onwards; the checks below require each of those
    // to go back to the factory.
    f->Iterate(true);
    FAIL() << "Iterate did not raise";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), c.Message);
  }
  EXPECT_EQ(!Filter(Log, "Select").empty(), c.DrawsTaken);
  EXPECT_EQ(f->IterationCount(), 1);
  EXPECT_THROW(f->GetGrove(1), EListError);
  EXPECT_EQ((TBufferArray{f->GetBuffer(0), f->GetBuffer(1), f->GetBuffer(2)}), current);
  EXPECT_TRUE(f->Initialized());
  // Only the two generations the fractal holds are out; every other buffer came back once.
  EXPECT_EQ(Factory->Outstanding(), 6);
  for (TFakeBuffer* b : Factory->Made) EXPECT_LE(Factory->ReleaseCount(b), 1);
  // A factory that fails half-way leaves a slot unfilled, and that slot must not be handed back as
  // nil.
  EXPECT_EQ(Factory->NilReleases, 0);
}

// IFSDrawFails fails the next Select, the IFS draw. ThirdBufferDrawFails counts on: +0 is the IFS
// draw, +1 and +2 the sources of buffers 0 and 1, and +3 those of buffer 2. FactoryFails: 6
// buffers exist, so F6 is made and the second new buffer fails; no Select is logged because
// buffers are made before any draw.
INSTANTIATE_TEST_SUITE_P(
    Failures, FractalIterateFailure,
    ::testing::Values(
        TFailureCase{"NoIFSSelector", [](TFractalTest&, TVVariableFractal* f) { f->SetIFSSelector(nullptr); },
                     "VVF: no IFSSelector is set", false},
        TFailureCase{"NoBufferSelector", [](TFractalTest&, TVVariableFractal* f) { f->SetBufferSelector(nullptr); },
                     "VVF: no BufferSelector is set", false},
        TFailureCase{"IFSDrawFails",
                     [](TFractalTest& test, TVVariableFractal*) { test.Selector->FailAtCall = test.Selector->Calls; },
                     "Select failed", true},
        TFailureCase{
            "ThirdBufferDrawFails",
            [](TFractalTest& test, TVVariableFractal*) { test.Selector->FailAtCall = test.Selector->Calls + 3; },
            "Select failed", true},
        TFailureCase{"FactoryFails",
                     [](TFractalTest& test, TVVariableFractal*) {
                       test.Factory->FailCreateAt = int(test.Factory->Made.size()) + 1;
                     },
                     "CreateBuffer failed", false},
        TFailureCase{
            "AbstractSelector",
            [](TFractalTest& test, TVVariableFractal* f) { f->SetIFSSelector(new TSelector(test.Root.get())); },
            "Abstract method called", false},
        TFailureCase{"RenderFails",
                     [](TFractalTest& test, TVVariableFractal* f) {
                       // A plain transformation cannot compute its matrix.
                       TIFS* broken = TIFS::CreateWith(test.Root.get(), {new TTransformation(test.Root.get())});
                       // Replaces the whole list so the broken IFS is the only one; the draws
                       // still run and the failure comes while rendering.
                       f->IFSs()->Clear();
                       f->IFSs()->Add()->SetComponent(broken);
                     },
                     "Abstract method called", true}),
    [](const ::testing::TestParamInfo<TFailureCase>& Info) { return std::string(Info.param.Name); });

// After the failed draw, grove 0 must still read the initial F0 and F1 rather than the buffers the
// failed attempt made.
TEST_F(TFractalTest, IterationAfterAFailureGoesOnNormally) {
  TVVariableFractal* f = Make(2, {Two});
  f->Init();
  Selector->FailAtCall = Selector->Calls;
  EXPECT_THROW(f->Iterate(false), Exception);
  f->Iterate(true);
  EXPECT_EQ(f->IterationCount(), 1);
  EXPECT_EQ(f->GetGrove(0).Buffers, (TBufferArray{Factory->Made[0], Factory->Made[1]}));
}

// Neither item gives any maps, so after the one IFS draw (range 2, the nil item included) no
// source draw is made and the nil BufferSelector is never needed.
TEST_F(TFractalTest, BufferSelectorIsNotNeededWhenNoIFSHasMaps) {
  TIFS* none = TIFS::CreateWith(Root.get(), {});
  TVVariableFractal* f = Make(2, {none, nullptr});
  f->SetBufferSelector(nullptr);
  f->Init();
  f->Iterate(true);
  EXPECT_EQ(f->IterationCount(), 1);
  EXPECT_EQ(Filter(Log, "Select"), (TLog{"Select(S, 2, 2)"}));
}

// Without Init, Iterate, Render and RenderLastFull each raise before calling the factory or the
// selector.
TEST_F(TFractalTest, IterateAndRenderNeedAnInitialisedFractal) {
  TVVariableFractal* f = Make(2, {Two});
  for (auto op : {std::function<void()>([&] { f->Iterate(false); }), std::function<void()>([&] { f->Render(0, 1); }),
                  std::function<void()>([&] { f->RenderLastFull(); })}) {
    try {
      op();
      ADD_FAILURE() << "no exception";
    } catch (const EInvalidOperation& e) {
      EXPECT_EQ(e.Message(), "VVF: not initialised");
    }
  }
  EXPECT_TRUE(Log.empty());
  EXPECT_EQ(f->IterationCount(), 0);
}

TEST_F(TFractalTest, InitWithoutFactoryChangesNothing) {
  // Named so that the message carries the fractal's own name; the failed Init leaves it
  // uninitialised, with BufferCount still 2.
  TVVariableFractal* f = TVVariableFractal::CreateWith(Root.get(), 2, nullptr, {Two}, Selector, Selector);
  f->SetName("NoFactory");
  try {
    f->Init();
    FAIL() << "Init did not raise";
  } catch (const EInvalidOperation& e) {
    EXPECT_EQ(e.Message(), "NoFactory: no BufferFactory is set");
  }
  EXPECT_FALSE(f->Initialized());
  EXPECT_EQ(f->GetBufferCount(), 2);
}

}  // namespace
