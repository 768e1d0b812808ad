// Proxies of scene buffers: NewProxy, AddTransformed, Clear and freed masters, and the limit
// proxy's size cut-off.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/ElementaryTransformations.h"
#include "engine/LimitProxy.h"
#include "engine/SceneBuffer.h"
#include "platform/Exceptions.h"
#include "platform/TypeInfo.h"
#include "scene/SceneObjects.h"
#include "scene/Shapes.h"
#include "scene/Traversal.h"

namespace {

// Counts the shape instances that CollectObjectRenderList gathers under AObject with AParent as
// the parent matrix; the tests use it as the number of shapes that would be drawn.
size_t Collected(TGLBaseSceneObject& AObject, const TMatrix& AParent = IdentityHmgMatrix) {
  TRenderList list;
  CollectObjectRenderList(AObject, AParent, list);
  return list.InstanceCount();
}

TEST(SceneBufferProxy, NewProxyCountsEveryProxyEverMade) {
  TOwnedPtr<T3DGLSceneBuffer> b(new T3DGLSceneBuffer());
  TGLLimitProxyObject* proxies[3];
  for (auto*& p : proxies) p = b->NewProxy();
  EXPECT_EQ(b->ProxyCount(), 3);
  for (TGLLimitProxyObject* p : proxies) {
    EXPECT_EQ(p->MasterObject(), b->RootObject());
    EXPECT_EQ(p->Owner(), nullptr);
    EXPECT_EQ(p->Parent(), nullptr);
    // A size of 0 is the default, and the cut-off cases below show that a size of 0 never hides
    // the proxy.
    EXPECT_EQ(p->MinimalRenderSize(), 0.0f);
    EXPECT_TRUE(p->ProxyOptions() == (TGLProxyObjectOptions{pooEffects, pooObjects, pooTransformation}));
    p->Free();
  }
  // ProxyCount counts every proxy NewProxy has made, so freeing all three leaves it at 3.
  EXPECT_EQ(b->ProxyCount(), 3);
}

TEST(SceneBufferProxy, LimitProxyPublishesItsSize) {
  const TPropInfo* p = TGLLimitProxyObject::StaticClass()->FindProperty("MinimalRenderSize");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->PropType, TypeInfoSingle());
  TOwnedPtr<TGLLimitProxyObject> proxy(
      static_cast<TGLLimitProxyObject*>(TGLLimitProxyObject::StaticClass()->CreateComponent(nullptr)));
  // The published single-typed property reads and writes the same value that MinimalRenderSize
  // returns.
  EXPECT_EQ(p->GetFloat(proxy.get()), 0.0f);
  p->SetFloat(proxy.get(), 0.5f);
  EXPECT_EQ(proxy->MinimalRenderSize(), 0.5f);
  EXPECT_TRUE(TGLLimitProxyObject::StaticClass()->InheritsFrom(TGLProxyObject::StaticClass()));
}

class SceneBufferViews : public ::testing::Test {
public:
  // Map moves by (2, 0, 0) and Source holds one cube, so each test starts with a buffer that can
  // be shown.
  SceneBufferViews() : Source(new T3DGLSceneBuffer()), Target(new T3DGLSceneBuffer()), Map(new TTranslation(nullptr)) {
    Map->Translation()->SetVector(VectorMake(2, 0, 0));
    Source->Initialize(0, shCube, nullptr);
  }
  TOwnedPtr<T3DGLSceneBuffer> Source;
  TOwnedPtr<T3DGLSceneBuffer> Target;
  TOwnedPtr<TTranslation> Map;
};

TEST_F(SceneBufferViews, AddTransformedAppendsAPlacedProxyOfTheSource) {
  Target->Initialize(1, shLine, nullptr);
  Target->AddTransformed(Map.get(), Source.get(), 0.5f);
  ASSERT_EQ(Target->RootObject()->Count(), 2);
  auto* proxy = dynamic_cast<TGLLimitProxyObject*>(Target->RootObject()->Children(1));
  ASSERT_NE(proxy, nullptr);
  EXPECT_EQ(proxy->MasterObject(), Source->RootObject());
  // The proxy's matrix is Map computed at 0.5, a move of (1, 0, 0), which is why the collected
  // cube's x translation below is exactly 1.
  EXPECT_EQ(proxy->Matrix(), Map->ComputeMatrix(0.5f));
  // AddTransformed counts the proxy on the buffer it shows, not on the buffer that receives it.
  EXPECT_EQ(Source->ProxyCount(), 1);
  EXPECT_EQ(Target->ProxyCount(), 0);
  // The cube shows through the proxy, moved by half the translation.
  TRenderList list;
  CollectObjectRenderList(*Target->RootObject(), IdentityHmgMatrix, list);
  const auto& cubes = list.Instances[static_cast<int>(TShapeKind::skCube)];
  ASSERT_EQ(cubes.size(), 1u);
  EXPECT_EQ(cubes[0].M[3][0], 1.0f);
  // Two instances: the target's own line and the cube seen through the proxy.
  EXPECT_EQ(list.InstanceCount(), 2u);
}

TEST_F(SceneBufferViews, ASourceOfAnotherKindIsRefused) {
  TOwnedPtr<TBuffer> plain(new TBuffer());
  EXPECT_THROW(Target->AddTransformed(Map.get(), plain.get(), 1.0f), EInvalidCast);
  EXPECT_THROW(Target->AddTransformed(Map.get(), nullptr, 1.0f), EInvalidCast);
  // Neither a plain TBuffer nor a null source adds a child before the cast error.
  EXPECT_EQ(Target->RootObject()->Count(), 0);
}

TEST_F(SceneBufferViews, AMapThatCannotComputeChangesNeitherBuffer) {
  TOwnedPtr<TTransformation> broken(new TTransformation(nullptr));
  EXPECT_THROW(Target->AddTransformed(broken.get(), Source.get(), 1.0f), EAbstractError);
  EXPECT_EQ(Target->RootObject()->Count(), 0);
  // The map's abstract compute fails before anything is appended to Target or counted on Source.
  EXPECT_EQ(Source->ProxyCount(), 0);
}

TEST_F(SceneBufferViews, ClearingAShownBufferKeepsTheViewsOfIt) {
  Target->AddTransformed(Map.get(), Source.get(), 1.0f);
  EXPECT_EQ(Collected(*Target->RootObject()), 1u);
  Source->Clear();
  EXPECT_EQ(Source->RootObject()->Count(), 0);
  EXPECT_EQ(Target->RootObject()->Count(), 1);
  // The proxy stays in Target but points at Source's now empty root, so nothing is collected
  // through it.
  EXPECT_EQ(Collected(*Target->RootObject()), 0u);
  // What the source holds next shows through the same proxy.
  Source->Initialize(0, shLine, nullptr);
  TRenderList list;
  CollectObjectRenderList(*Target->RootObject(), IdentityHmgMatrix, list);
  EXPECT_EQ(list.Instances[static_cast<int>(TShapeKind::skSegment)].size(), 1u);
}

TEST_F(SceneBufferViews, ClearFreesTheProxiesABufferHolds) {
  Target->AddTransformed(Map.get(), Source.get(), 1.0f);
  TOwnedPtr<TGLProxyObject> watch(new TGLProxyObject(nullptr));
  // The watch shows that Clear frees the proxy child rather than only detaching it: its master
  // becomes null.
  watch->SetMasterObject(Target->RootObject()->Children(0));
  Target->Clear();
  EXPECT_EQ(watch->MasterObject(), nullptr);
  EXPECT_EQ(Target->RootObject()->Count(), 0);
}

TEST_F(SceneBufferViews, AFreedMasterDrawsNothing) {
  Target->AddTransformed(Map.get(), Source.get(), 1.0f);
  TOwnedPtr<TGLLimitProxyObject> shown(Source->NewProxy());
  Source.reset();
  auto* inner = static_cast<TGLProxyObject*>(Target->RootObject()->Children(0));
  EXPECT_EQ(inner->MasterObject(), nullptr);
  EXPECT_EQ(shown->MasterObject(), nullptr);
  // Freeing Source empties the master of both proxies, Target's child and the one from NewProxy,
  // and collecting through them then yields nothing.
  EXPECT_EQ(Collected(*Target->RootObject()), 0u);
  EXPECT_EQ(Collected(*shown), 0u);
}

// The cut-off: a proxy draws only while one of its eye-space axes measures at least the size.
struct TCutCase {
  // Used as the generated test name.
  const char* Name;
  float Size;
  TMatrix ModelView;  // the parent's; the proxy's own matrix is the identity
  // Whether the buffer's cube and the proxy's own child are collected: 2 instances if so, 0 if
  // not.
  bool Draws;
};

// Each argument becomes one row of the upper 3x3 block, so the lengths tested are row lengths. In
// RotatedSecondLong the second row (0, 0.36, 0.48) has length 0.6, which is at least 0.5, while
// the first row (0.15, 0.2, 0) has length only 0.25.
TMatrix Axes(const float (&AX)[3], const float (&AY)[3], const float (&AZ)[3]) {
  TMatrix m = IdentityHmgMatrix;
  for (int c = 0; c < 3; ++c) {
    m.M[0][c] = AX[c];
    m.M[1][c] = AY[c];
    m.M[2][c] = AZ[c];
  }
  m.M[3][2] = -5;  // the translation plays no part
  return m;
}

class LimitProxyCut : public ::testing::TestWithParam<TCutCase> {};

TEST_P(LimitProxyCut, DrawsWhileOneAxisIsLongEnough) {
  const TCutCase& c = GetParam();
  TOwnedPtr<T3DGLSceneBuffer> b(new T3DGLSceneBuffer());
  b->Initialize(0, shCube, nullptr);
  TOwnedPtr<TGLLimitProxyObject> proxy(b->NewProxy());
  proxy->SetMinimalRenderSize(c.Size);
  proxy->AddNewChild<TGLCube>();  // the proxy's own child goes with it
  // Both the master's cube and the proxy's own cube go when the cut-off applies, so the count is 2
  // or 0 and never 1.
  EXPECT_EQ(Collected(*proxy, c.ModelView), c.Draws ? 2u : 0u);
}

// NaNAxis and SizeNaN both expect drawing. This fits a proxy that hides only when every axis is
// strictly below the size, a test that is false whenever a NaN takes part. The same rule makes
// ThirdExactlyLongEnough (0.5 against 0.5) and SizeZero with zero axes draw.
const float NaN = std::numeric_limits<float>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    Table, LimitProxyCut,
    ::testing::Values(TCutCase{"AllShort", 0.5f, Axes({0.25f, 0, 0}, {0, 0.25f, 0}, {0, 0, 0.25f}), false},
                      TCutCase{"SecondLong", 0.5f, Axes({0.25f, 0, 0}, {0, 0.6f, 0}, {0, 0, 0.25f}), true},
                      TCutCase{"RotatedSecondLong", 0.5f, Axes({0.15f, 0.2f, 0}, {0, 0.36f, 0.48f}, {0.25f, 0, 0}),
                               true},
                      TCutCase{"ThirdExactlyLongEnough", 0.5f, Axes({0.1f, 0, 0}, {0, 0.1f, 0}, {0, 0, 0.5f}), true},
                      TCutCase{"NaNAxis", 0.5f, Axes({NaN, 0, 0}, {0, 0.1f, 0}, {0, 0, 0.1f}), true},
                      TCutCase{"SizeZero", 0.0f, Axes({0, 0, 0}, {0, 0, 0}, {0, 0, 0}), true},
                      TCutCase{"SizeNaN", NaN, Axes({0.01f, 0, 0}, {0, 0.01f, 0}, {0, 0, 0.01f}), true}),
    [](const ::testing::TestParamInfo<TCutCase>& Info) { return std::string(Info.param.Name); });

TEST(LimitProxy, NestedProxiesStopWhereTheyGrowTooSmall) {
  // Each level halves the size: with a size of 0.3, levels at 1, 0.5 and 0.25 draw the first two.
  TOwnedPtr<TScaling> half(new TScaling(nullptr));
  half->Scale()->SetVector(VectorMake(0.5f, 0.5f, 0.5f));
  TOwnedPtr<T3DGLSceneBuffer> levels[3] = {TOwnedPtr<T3DGLSceneBuffer>(new T3DGLSceneBuffer()),
                                           TOwnedPtr<T3DGLSceneBuffer>(new T3DGLSceneBuffer()),
                                           TOwnedPtr<T3DGLSceneBuffer>(new T3DGLSceneBuffer())};
  levels[0]->Initialize(0, shCube, nullptr);
  for (int k = 1; k < 3; ++k) levels[k]->AddTransformed(half.get(), levels[k - 1].get(), 1.0f);
  // The lines are added after the proxies, so Children(0) of levels 1 and 2 is the proxy;
  // levels[0] ends up with its cube followed by a line.
  for (int k = 0; k < 3; ++k) levels[k]->Initialize(k, shLine, nullptr);
  auto* inner1 = static_cast<TGLLimitProxyObject*>(levels[2]->RootObject()->Children(0));
  auto* inner0 = static_cast<TGLLimitProxyObject*>(levels[1]->RootObject()->Children(0));
  inner1->SetMinimalRenderSize(0.3f);
  inner0->SetMinimalRenderSize(0.3f);
  // levels[2]: its line (1), through inner1 at 0.5 the line of levels[1] (1), through inner0
  // at 0.25 nothing.
  EXPECT_EQ(Collected(*levels[2]->RootObject()), 2u);
  inner0->SetMinimalRenderSize(0.0f);
  // With inner0's cut-off off, levels[0]'s cube and line are added at scale 0.25, giving 2 + 2.
  EXPECT_EQ(Collected(*levels[2]->RootObject()), 4u);
}

}  // namespace
