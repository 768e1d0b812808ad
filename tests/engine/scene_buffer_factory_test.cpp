// The scene buffer factory: which buffers it frees at once, which it keeps, and its count.
#include <gtest/gtest.h>

#include "engine/ElementaryTransformations.h"
#include "engine/LimitProxy.h"
#include "engine/SceneBuffer.h"
#include "platform/Exceptions.h"
#include "scene/Proxy.h"
#include "scene/SceneObjects.h"

namespace {

// Watches whether a buffer still exists: a plain proxy of its root (which does not count as
// showing the buffer) loses its master when the root is freed.
class TWatch {
public:
  explicit TWatch(TBuffer* ABuffer) : FProxy(new TGLProxyObject(nullptr)) {
    FProxy->SetMasterObject(static_cast<T3DGLSceneBuffer*>(ABuffer)->RootObject());
  }
  bool Alive() const { return FProxy->MasterObject() != nullptr; }

private:
  TOwnedPtr<TGLProxyObject> FProxy;
};

// Shows a buffer through one proxy, freed at once: the buffer counts as shown from then on.
void Show(TBuffer* ABuffer) { static_cast<T3DGLSceneBuffer*>(ABuffer)->NewProxy()->Free(); }

class SceneBufferFactory : public ::testing::Test {
public:
  SceneBufferFactory()
      : Factory(
            static_cast<T3DGLSceneBufferFactory*>(T3DGLSceneBufferFactory::StaticClass()->CreateComponent(nullptr))) {}
  TOwnedPtr<T3DGLSceneBufferFactory> Factory;
};

TEST_F(SceneBufferFactory, MakesEmptySceneBuffersAndCountsThem) {
  TBuffer* a = Factory->CreateBuffer();
  TBuffer* b = Factory->CreateBuffer();
  auto* scene = dynamic_cast<T3DGLSceneBuffer*>(a);
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(scene->RootObject()->Count(), 0);
  EXPECT_EQ(scene->RootObject()->Parent(), nullptr);
  EXPECT_EQ(scene->RootObject()->Owner(), nullptr);
  EXPECT_EQ(scene->ProxyCount(), 0);
  EXPECT_EQ(Factory->LiveCount(), 2);
  Factory->ReleaseBuffers({a, b});
}

TEST_F(SceneBufferFactory, KeepsShownBuffersUntilTheLastOneIsBack) {
  TBuffer* a = Factory->CreateBuffer();
  TBuffer* b = Factory->CreateBuffer();
  TBuffer* c = Factory->CreateBuffer();
  TWatch wa(a), wb(b), wc(c);
  Show(a);
  Show(b);
  Factory->ReleaseBuffer(c);  // never shown: freed at once
  EXPECT_FALSE(wc.Alive());
  EXPECT_EQ(Factory->LiveCount(), 2);
  Factory->ReleaseBuffer(b);  // shown, and a is still out: kept
  EXPECT_TRUE(wb.Alive());
  EXPECT_EQ(Factory->KeptBuffers(), (std::vector<T3DGLSceneBuffer*>{static_cast<T3DGLSceneBuffer*>(b)}));
  EXPECT_EQ(Factory->LiveCount(), 1);
  Factory->ReleaseBuffer(nullptr);  // changes nothing, the count included
  EXPECT_EQ(Factory->LiveCount(), 1);
  EXPECT_TRUE(wb.Alive());
  Factory->ReleaseBuffer(a);  // the last one: everything kept goes
  EXPECT_FALSE(wa.Alive());
  EXPECT_FALSE(wb.Alive());
  EXPECT_TRUE(Factory->KeptBuffers().empty());
  EXPECT_EQ(Factory->LiveCount(), 0);
}

TEST_F(SceneBufferFactory, OneHandBackTooManyLeavesTheCountAtZero) {
  TOwnedPtr<T3DGLSceneBufferFactory> other(new T3DGLSceneBufferFactory(nullptr));
  TBuffer* own = Factory->CreateBuffer();
  TBuffer* foreign = other->CreateBuffer();
  TWatch wOwn(own), wForeign(foreign);
  Show(own);
  Show(foreign);
  Factory->ReleaseBuffer(foreign);  // counted all the same: the count reaches 0, early
  EXPECT_EQ(Factory->LiveCount(), 0);
  EXPECT_FALSE(wForeign.Alive());
  Factory->ReleaseBuffer(own);  // one more than made: the count stays at 0, the buffer is freed
  EXPECT_EQ(Factory->LiveCount(), 0);
  EXPECT_FALSE(wOwn.Alive());
  EXPECT_TRUE(Factory->KeptBuffers().empty());
  EXPECT_EQ(other->LiveCount(), 1);
}

// Kept buffers that show each other go together, whichever of them came back first.
class SceneBufferFactoryOrder : public SceneBufferFactory, public ::testing::WithParamInterface<bool> {};

TEST_P(SceneBufferFactoryOrder, KeptBuffersThatShowEachOtherGoTogether) {
  TOwnedPtr<TTranslation> map(new TTranslation(nullptr));
  TBuffer* a = Factory->CreateBuffer();
  TBuffer* b = Factory->CreateBuffer();
  TBuffer* last = Factory->CreateBuffer();
  a->Initialize(0, shCube, nullptr);
  b->AddTransformed(map.get(), a, 1.0f);  // b shows a
  Show(b);
  TWatch wa(a), wb(b);
  Factory->ReleaseBuffer(GetParam() ? a : b);
  Factory->ReleaseBuffer(GetParam() ? b : a);
  EXPECT_EQ(Factory->KeptBuffers().size(), 2u);
  EXPECT_EQ(Factory->KeptBuffers()[0], GetParam() ? a : b);
  Factory->ReleaseBuffer(last);
  EXPECT_FALSE(wa.Alive());
  EXPECT_FALSE(wb.Alive());
}

INSTANTIATE_TEST_SUITE_P(Orders, SceneBufferFactoryOrder, ::testing::Bool());

TEST_F(SceneBufferFactory, DestroyingTheFactoryFreesWhatItKeeps) {
  TBuffer* kept = Factory->CreateBuffer();
  TBuffer* out = Factory->CreateBuffer();
  TWatch wKept(kept), wOut(out);
  Show(kept);
  Factory->ReleaseBuffer(kept);
  Factory.reset();
  EXPECT_FALSE(wKept.Alive());
  // A buffer still out is not the factory's to free.
  EXPECT_TRUE(wOut.Alive());
  out->Free();
}

TEST_F(SceneBufferFactory, RefusesABufferOfAnotherKind) {
  TBuffer* own = Factory->CreateBuffer();
  TOwnedPtr<TBuffer> plain(new TBuffer());
  try {
    Factory->ReleaseBuffer(plain.get());
    FAIL() << "no error";
  } catch (const EInvalidCast& e) {
    EXPECT_EQ(e.Message(), "Invalid type cast");
  }
  EXPECT_EQ(Factory->LiveCount(), 1);
  Factory->ReleaseBuffer(own);
}

}  // namespace
