// Who gets the buffers back and when: a change of BufferCount, a change or loss of the factory,
// freed references, and the destruction of the fractal and of a whole document.
#include <gtest/gtest.h>

#include <map>

#include "engine/ElementaryTransformations.h"
#include "engine/LimitProxy.h"
#include "engine/SceneBuffer.h"
#include "fractal_test_fakes.h"
#include "scene/SceneObjects.h"

using namespace fractal_test;

namespace {

// A fractal over Two, V = 2, initialised and iterated twice: it holds F0..F5.
class FractalLifetime : public TFractalTest {
public:
  // Init makes F0 and F1, and two rendered iterations make F2..F5; the log is cleared so each test
  // sees only the calls that come after.
  TVVariableFractal* Iterated() {
    TVVariableFractal* f = Make(2, {Two});
    f->Init();
    f->Iterate(true);
    f->Iterate(true);
    Log.clear();
    return f;
  }
  // All six come back in the order they were made, oldest generation first.
  const TLog AllSixBack{"Release(F0)", "Release(F1)", "Release(F2)", "Release(F3)", "Release(F4)", "Release(F5)"};
};

// A different count hands all six back and drops the initialised state, yet both recorded groves
// stay: only their buffer arrays are emptied, and the three new slots read nil.
TEST_F(FractalLifetime, NewBufferCountHandsEveryBufferBackOnce) {
  TVVariableFractal* f = Iterated();
  f->SetBufferCount(3);
  EXPECT_EQ(Log, AllSixBack);
  EXPECT_TRUE(Factory->EachReturnedOnce());
  EXPECT_FALSE(f->Initialized());
  EXPECT_EQ(f->GetBufferCount(), 3);
  EXPECT_EQ(f->IterationCount(), 2);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(f->GetBuffer(i), nullptr);
  for (int m = 0; m < 2; ++m) EXPECT_TRUE(f->GetGrove(m).Buffers.empty());
  // The next Init has nothing more to hand back and starts from three new buffers.
  Log.clear();
  f->Init();
  EXPECT_EQ(Filter(Log, "Release"), TLog{});
  // The factory goes on numbering, so the new buffers are F6..F8.
  EXPECT_EQ(Filter(Log, "Create"), (TLog{"Create(F6)", "Create(F7)", "Create(F8)"}));
  EXPECT_TRUE(f->Initialized());
}

// Setting the count it already has releases nothing and keeps the buffers.
TEST_F(FractalLifetime, TheCurrentBufferCountChangesNothing) {
  TVVariableFractal* f = Iterated();
  f->SetBufferCount(2);
  EXPECT_TRUE(Log.empty());
  EXPECT_TRUE(f->Initialized());
}

// A refused value leaves the buffers, the initialised state and the count untouched.
TEST_F(FractalLifetime, NegativeBufferCountIsRefused) {
  TVVariableFractal* f = Iterated();
  try {
    f->SetBufferCount(-1);
    FAIL() << "no error";
  } catch (const EPropertyError& e) {
    EXPECT_EQ(e.Message(), "VVF: BufferCount cannot be negative (-1)");
  }
  EXPECT_TRUE(Log.empty());
  EXPECT_TRUE(f->Initialized());
  EXPECT_EQ(f->GetBufferCount(), 2);
  const int before = Root->ComponentCount();
  // A count refused at construction leaves no half-made fractal among Root's components.
  EXPECT_THROW(TVVariableFractal::CreateWith(Root.get(), -5, Factory, {}, nullptr, nullptr), EPropertyError);
  EXPECT_EQ(Root->ComponentCount(), before);
}

TEST_F(FractalLifetime, BufferCountAboveTheLimitIsRefused) {
  TVVariableFractal* f = Iterated();
  EXPECT_THROW(f->SetBufferCount(TVVariableFractal::MaxBufferCount + 1), EPropertyError);
  EXPECT_THROW(f->SetBufferCount(2000000000), EPropertyError);
  EXPECT_TRUE(Log.empty());
  EXPECT_TRUE(f->Initialized());
  EXPECT_EQ(f->GetBufferCount(), 2);
}

// The buffers go back to F, which made them, before G is taken; G makes its first buffers only at
// the next Init.
TEST_F(FractalLifetime, ANewFactoryGetsNoneOfTheOldBuffers) {
  TVVariableFractal* f = Iterated();
  auto* other = new TFakeFactory(Root.get(), Log, "G");
  f->SetBufferFactory(other);
  EXPECT_EQ(Log, AllSixBack);
  EXPECT_TRUE(Factory->EachReturnedOnce());
  EXPECT_FALSE(f->Initialized());
  EXPECT_EQ(f->BufferFactory(), other);
  Log.clear();
  f->Init();
  EXPECT_EQ(Filter(Log, "Create"), (TLog{"Create(G0)", "Create(G1)"}));
  EXPECT_EQ(Filter(Log, "Release"), TLog{});
  // Setting the factory it already has keeps the buffers and the initialised state.
  f->SetBufferFactory(other);
  EXPECT_TRUE(f->Initialized());
}

// Freeing the factory makes it take back all six buffers while the fractal still names it; only
// then is the reference dropped, after which Init and Iterate raise for want of a factory.
TEST_F(FractalLifetime, AFreedFactoryTakesItsBuffersBackBeforeItGoes) {
  TVVariableFractal* f = Iterated();
  int back = 0;
  Factory->OnRelease = [&](TBuffer*) {
    // The factory is still wholly alive and still the fractal's.
    EXPECT_EQ(f->BufferFactory(), Factory);
    ++back;
  };
  Factory->Free();
  EXPECT_EQ(back, 6);
  EXPECT_EQ(f->BufferFactory(), nullptr);
  EXPECT_FALSE(f->Initialized());
  for (int i = 0; i < 2; ++i) EXPECT_EQ(f->GetBuffer(i), nullptr);
  EXPECT_THROW(f->Init(), EInvalidOperation);
  EXPECT_THROW(f->Iterate(false), EInvalidOperation);
}

// g was never initialised, so freeing its factory only clears g's reference: no Release is logged
// and f keeps its buffers.
TEST_F(FractalLifetime, AFactoryThatMadeNothingIsSimplyForgotten) {
  TVVariableFractal* f = Iterated();
  auto* spare = new TFakeFactory(Root.get(), Log, "G");
  TVVariableFractal* g = TVVariableFractal::CreateWith(Root.get(), 2, spare, {Two}, Selector, Selector);
  spare->Free();
  EXPECT_EQ(g->BufferFactory(), nullptr);
  EXPECT_TRUE(f->Initialized());
  EXPECT_TRUE(Log.empty());
}

struct TReferenceCase {
  const char* Name;
  // Stores the component in one reference and returns what reads it back.
  std::function<TComponent*(TFractalTest&, TVVariableFractal*)> StoreAndRead;
  // Reads the same reference back, both before and after the component is freed.
  std::function<TComponent*(TVVariableFractal*)> Read;
};

class FractalFreedReference : public TFractalTest, public ::testing::WithParamInterface<TReferenceCase> {};

TEST_P(FractalFreedReference, IsClearedWhenItsComponentIsFreed) {
  // One buffer and never initialised, so only the stored reference is at stake.
  TVVariableFractal* f = Make(1, {Two});
  TComponent* c = GetParam().StoreAndRead(*this, f);
  ASSERT_EQ(GetParam().Read(f), c);
  c->Free();
  EXPECT_EQ(GetParam().Read(f), nullptr);
}

// UnusedFactory is set on an uninitialised fractal, so its Free has no buffers to take back.
INSTANTIATE_TEST_SUITE_P(
    References, FractalFreedReference,
    ::testing::Values(TReferenceCase{"IFSSelector",
                                     [](TFractalTest& test, TVVariableFractal* f) -> TComponent* {
                                       auto* s = new TIIDUniformSelector(test.Root.get());
                                       f->SetIFSSelector(s);
                                       return s;
                                     },
                                     [](TVVariableFractal* f) -> TComponent* { return f->IFSSelector(); }},
                      TReferenceCase{"BufferSelector",
                                     [](TFractalTest& test, TVVariableFractal* f) -> TComponent* {
                                       auto* s = new TIIDUniformSelector(test.Root.get());
                                       f->SetBufferSelector(s);
                                       return s;
                                     },
                                     [](TVVariableFractal* f) -> TComponent* { return f->BufferSelector(); }},
                      TReferenceCase{"InitialTransform",
                                     [](TFractalTest& test, TVVariableFractal* f) -> TComponent* {
                                       f->SetInitialTransform(test.Maps[3]);
                                       return test.Maps[3];
                                     },
                                     [](TVVariableFractal* f) -> TComponent* { return f->InitialTransform(); }},
                      TReferenceCase{"UnusedFactory",
                                     [](TFractalTest& test, TVVariableFractal* f) -> TComponent* {
                                       auto* g = new TFakeFactory(test.Root.get(), test.Log, "G");
                                       f->SetBufferFactory(g);
                                       return g;
                                     },
                                     [](TVVariableFractal* f) -> TComponent* { return f->BufferFactory(); }},
                      // Without an owner nobody passes the notification around: only the registration tells.
                      TReferenceCase{"OwnerlessSelector",
                                     [](TFractalTest&, TVVariableFractal* f) -> TComponent* {
                                       auto* s = new TIIDUniformSelector(nullptr);
                                       f->SetBufferSelector(s);
                                       return s;
                                     },
                                     [](TVVariableFractal* f) -> TComponent* { return f->BufferSelector(); }}),
    [](const ::testing::TestParamInfo<TReferenceCase>& Info) { return std::string(Info.param.Name); });

// One selector fills both roles; replacing the IFS selector must not drop the notice, since
// BufferSelector still names it, and freeing it then clears only that reference.
TEST_F(TFractalTest, ASharedSelectorStaysRegisteredWhileOneReferenceNamesIt) {
  TVVariableFractal* f = Make(1, {Two});
  TOwnedPtr<TIIDUniformSelector> shared(new TIIDUniformSelector(nullptr));
  TOwnedPtr<TIIDUniformSelector> other(new TIIDUniformSelector(nullptr));
  f->SetIFSSelector(shared.get());
  f->SetBufferSelector(shared.get());
  f->SetIFSSelector(other.get());
  shared.reset();
  EXPECT_EQ(f->BufferSelector(), nullptr);
  EXPECT_EQ(f->IFSSelector(), other.get());
  other.reset();
  EXPECT_EQ(f->IFSSelector(), nullptr);
}

// Each release sees the history whole, with two groves and one IFS item, so the buffers go back
// before any of it is torn down.
TEST_F(FractalLifetime, FreeingTheFractalHandsBackBeforeTheHistoryGoes) {
  TVVariableFractal* f = Iterated();
  int back = 0;
  Factory->OnRelease = [&](TBuffer*) {
    ++back;
    EXPECT_EQ(f->IterationCount(), 2);
    EXPECT_NO_THROW(f->GetGrove(1));
    EXPECT_EQ(f->IFSCount(), 1);
  };
  f->Free();
  EXPECT_EQ(back, 6);
  EXPECT_EQ(Log, AllSixBack);
  EXPECT_TRUE(Factory->EachReturnedOnce());
}

// A whole document, freed by its root in reverse order of creation, with the factory made
// before the fractals (as the default document does) or after them.
class FractalDocument : public ::testing::TestWithParam<bool> {};

// Each fractal has 3 buffers, made at Init and at each of three iterations, so 3 + 3 × 3 = 12
// apiece; only fractal 0 uses the fake, so its log and release counts cover 12 buffers. With
// FractalsFirst the root frees the factories while the fractals still hold their buffers.
TEST_P(FractalDocument, RootFreesCleanlyInEitherCreationOrder) {
  const bool factoryFirst = GetParam();
  TDebugCapture debug;
  TLog log;
  std::map<TBuffer*, int> back;
  int made = 0;
  TOwnedPtr<TDataModule> root(new TDataModule(nullptr));
  std::vector<TVVariableFractal*> fractals;
  auto makeFractals = [&] {
    fractals.push_back(new TVVariableFractal(root.get()));
    fractals.push_back(new TVVariableFractal(root.get()));
  };
  auto makeFake = [&] {
    auto* fake = new TFakeFactory(root.get(), log, "Fake");
    fake->OnRelease = [&](TBuffer* ABuffer) { ++back[ABuffer]; };
    return fake;
  };
  if (!factoryFirst) makeFractals();
  TFakeFactory* fake = makeFake();
  auto* scene = new T3DGLSceneBufferFactory(root.get());
  auto* selector = new TIIDUniformSelector(root.get());
  auto* a = TPointContraction::CreateWith(root.get(), PointMake(0, 1, 0), 0.5f);
  auto* b = TPointContraction::CreateWith(root.get(), PointMake(1, 0, 0), 0.5f);
  TIFS* ifs = TIFS::CreateWith(root.get(), {a, b});
  if (factoryFirst) makeFractals();
  // Fractal 0 draws its buffers from the fake, and fractal 1 from the scene factory.
  TBufferFactory* factories[] = {fake, scene};
  for (size_t i = 0; i < fractals.size(); ++i) {
    TVVariableFractal* f = fractals[i];
    f->IFSs()->Add()->SetComponent(ifs);
    f->SetIFSSelector(selector);
    f->SetBufferSelector(selector);
    f->SetBufferFactory(factories[i]);
    f->SetInitialTransform(a);
    f->SetBufferCount(3);
    f->Init();
    for (int k = 0; k < 3; ++k) f->Iterate(true);
  }
  // Scene proxies of the current buffers, as the main window keeps them.
  TOwnedPtr<TGLDummyCube> shown(new TGLDummyCube(nullptr));
  // Fractal 1's buffers come from the scene factory, hence the cast; the proxies belong to shown,
  // which lies outside root.
  for (int i = 0; i < 3; ++i) shown->AddChild(static_cast<T3DGLSceneBuffer*>(fractals[1]->GetBuffer(i))->NewProxy());
  made = static_cast<int>(Filter(log, "Create").size());
  root.reset();
  // 12 buffers were made and 12 distinct buffers came back, each exactly once.
  EXPECT_EQ(made, 12);
  EXPECT_EQ(back.size(), 12u);
  for (const auto& [buffer, count] : back) EXPECT_EQ(count, 1);
  // The scene's proxies outlive the buffers they showed and draw nothing.
  for (int i = 0; i < shown->Count(); ++i)
    EXPECT_EQ(static_cast<TGLProxyObject*>(shown->Children(i))->MasterObject(), nullptr);
}

// The parameter says whether the factory is made before the fractals.
INSTANTIATE_TEST_SUITE_P(Orders, FractalDocument, ::testing::Bool(), [](const ::testing::TestParamInfo<bool>& Info) {
  return std::string(Info.param ? "FactoryFirst" : "FractalsFirst");
});

}  // namespace
