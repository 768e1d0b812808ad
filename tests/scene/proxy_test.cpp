#include <gtest/gtest.h>

#include "scene/Proxy.h"
#include "scene/Shapes.h"
#include "scene/Traversal.h"
#include "scene_test_support.h"

namespace {

size_t CubeCount(const TRenderList& AList) { return AList.Instances[static_cast<int>(TShapeKind::skCube)].size(); }

// A master with one cube, shown through a proxy that has a cube child of its own.
class ProxyMaster : public ::testing::Test {
protected:
  void SetUp() override {
    Master = new TGLDummyCube(nullptr);
    Master->AddNewChild<TGLCube>();
    Proxy = new TGLProxyObject(nullptr);
    Proxy->SetMasterObject(Master);
    Proxy->AddNewChild<TGLCube>()->SetPosition(0, 5, 0);
    Root->AddChild(Proxy);
  }
  void TearDown() override { FreeObject(Master); }

  size_t CollectedCubes() {
    CollectObjectRenderList(*Root, IdentityHmgMatrix, List);
    return CubeCount(List);
  }

  TOwnedPtr<TGLDummyCube> Root{new TGLDummyCube(nullptr)};
  TGLDummyCube* Master = nullptr;
  TGLProxyObject* Proxy = nullptr;
  TRenderList List;
};

TEST_F(ProxyMaster, DrawsTheMastersContentAndItsOwnChildren) {
  EXPECT_EQ(Proxy->MasterObject(), Master);
  EXPECT_EQ(CollectedCubes(), 2u);
}

TEST_F(ProxyMaster, AFreedMasterLeavesTheProxyWithNilDrawingOnlyItsOwnChildren) {
  FreeAndNil(Master);
  EXPECT_EQ(Proxy->MasterObject(), nullptr);
  EXPECT_EQ(CollectedCubes(), 1u);
  EXPECT_EQ(List.Instances[static_cast<int>(TShapeKind::skCube)][0].M[3][1], 5.0f);
}

TEST_F(ProxyMaster, RepointingEndsTheOldMastersRegistration) {
  TOwnedPtr<TGLDummyCube> other(new TGLDummyCube(nullptr));
  other->AddNewChild<TGLCube>();
  other->AddNewChild<TGLCube>();
  Proxy->SetMasterObject(other.get());
  FreeAndNil(Master);
  EXPECT_EQ(Proxy->MasterObject(), other.get());
  EXPECT_EQ(CollectedCubes(), 3u);
  Proxy->SetMasterObject(nullptr);
  other.reset();
  EXPECT_EQ(Proxy->MasterObject(), nullptr);
  EXPECT_EQ(CollectedCubes(), 1u);
}

TEST_F(ProxyMaster, AFreedProxyEndsItsRegistration) {
  auto* second = new TGLProxyObject(nullptr);
  second->SetMasterObject(Master);
  Root->AddChild(second);
  Proxy->Free();
  // The master outlives its freed proxy and is freed after it without touching it.
  FreeAndNil(Master);
  EXPECT_EQ(second->MasterObject(), nullptr);
}

TEST_F(ProxyMaster, ManyProxiesOfOneMasterAllLoseIt) {
  std::vector<TGLProxyObject*> proxies;
  for (int i = 0; i < 5; ++i) {
    proxies.push_back(Root->AddNewChild<TGLProxyObject>());
    proxies.back()->SetMasterObject(Master);
  }
  EXPECT_EQ(CollectedCubes(), 7u);
  FreeAndNil(Master);
  for (TGLProxyObject* p : proxies) EXPECT_EQ(p->MasterObject(), nullptr);
  EXPECT_EQ(CollectedCubes(), 1u);
}

// Which parts of the master a proxy draws, by its options. The master is a cube at x = 3 with a
// cube child at y = 1 (so the child lands at (3, 1, 0) under the master's matrix).
struct TOptionsCase {
  const char* Name;
  TGLProxyObjectOptions Options;
  std::vector<TVector> Origins;  // of the cubes collected, in order
};

const TOptionsCase OptionsCases[] = {
    {"AllThree", {pooEffects, pooObjects, pooTransformation}, {PointMake(3, 0, 0), PointMake(3, 1, 0)}},
    {"WithoutTransformation", {pooEffects, pooObjects}, {PointMake(0, 0, 0), PointMake(0, 1, 0)}},
    {"WithoutObjects", {pooEffects, pooTransformation}, {PointMake(3, 0, 0)}},
    {"NoOptions", {}, {PointMake(0, 0, 0)}},
};

class ProxyOptions : public ::testing::TestWithParam<TOptionsCase> {};

TEST_P(ProxyOptions, DecideWhatOfTheMasterIsDrawn) {
  TOwnedPtr<TGLCube> master(new TGLCube(nullptr));
  master->SetPosition(3, 0, 0);
  master->AddNewChild<TGLCube>()->SetPosition(0, 1, 0);
  TOwnedPtr<TGLProxyObject> proxy(new TGLProxyObject(nullptr));
  proxy->SetMasterObject(master.get());
  proxy->SetProxyOptions(GetParam().Options);
  TRenderList list;
  CollectObjectRenderList(*proxy, IdentityHmgMatrix, list);
  const auto& cubes = list.Instances[static_cast<int>(TShapeKind::skCube)];
  ASSERT_EQ(cubes.size(), GetParam().Origins.size());
  for (size_t i = 0; i < cubes.size(); ++i)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(cubes[i].M[3][c], GetParam().Origins[i][c]) << i << "," << c;
}

INSTANTIATE_TEST_SUITE_P(Cases, ProxyOptions, ::testing::ValuesIn(OptionsCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST(ProxyDefaults, AllThreeOptionsAndNoMaster) {
  TOwnedPtr<TGLProxyObject> proxy(new TGLProxyObject(nullptr));
  EXPECT_EQ(proxy->ProxyOptions(), (TGLProxyObjectOptions{pooEffects, pooObjects, pooTransformation}));
  EXPECT_EQ(proxy->MasterObject(), nullptr);
}

TEST(ProxyRecursion, AProxyInsideItsOwnMasterDrawsTheMasterOnce) {
  TOwnedPtr<TGLDummyCube> master(new TGLDummyCube(nullptr));
  master->AddNewChild<TGLCube>();
  auto* proxy = master->AddNewChild<TProbeProxy>();
  proxy->SetMasterObject(master.get());
  proxy->SetPosition(1, 0, 0);
  TRenderList list;
  CollectObjectRenderList(*master, IdentityHmgMatrix, list);
  // The master's cube directly and once through the proxy; the proxy reached again inside its
  // own drawing draws nothing.
  EXPECT_EQ(CubeCount(list), 2u);
  EXPECT_EQ(proxy->Seen.size(), 2u);
  // The guard ends with the drawing: the next frame draws the same.
  CollectObjectRenderList(*master, IdentityHmgMatrix, list);
  EXPECT_EQ(CubeCount(list), 2u);
}

TEST(ProxyRecursion, TwoProxiesShowingEachOtherStop) {
  TOwnedPtr<TGLDummyCube> root(new TGLDummyCube(nullptr));
  auto* a = root->AddNewChild<TGLProxyObject>();
  auto* b = root->AddNewChild<TGLProxyObject>();
  a->SetMasterObject(b);
  b->SetMasterObject(a);
  a->AddNewChild<TGLCube>();
  TRenderList list;
  CollectObjectRenderList(*root, IdentityHmgMatrix, list);
  // a: its cube, and b's drawing of a stops at a; b: a's cube, then a's drawing of b stops at b.
  EXPECT_EQ(CubeCount(list), 2u);
}

TEST(ProxyReferences, AMutualReferenceSurvivesRepointingOneSide) {
  // a shows b and b shows a: one registration serves both references. When a turns to another
  // master, b must still learn of a's end.
  auto* a = new TGLProxyObject(nullptr);
  auto* b = new TGLProxyObject(nullptr);
  TOwnedPtr<TGLDummyCube> other(new TGLDummyCube(nullptr));
  a->SetMasterObject(b);
  b->SetMasterObject(a);
  a->SetMasterObject(other.get());
  a->Free();
  EXPECT_EQ(b->MasterObject(), nullptr);
  b->Free();
}

}  // namespace
