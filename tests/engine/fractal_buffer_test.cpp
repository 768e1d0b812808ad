// The abstract buffer and buffer factory, and the factory's two array operations.
#include <gtest/gtest.h>

#include <functional>

#include "fractal_test_fakes.h"
#include "platform/TypeInfo.h"

using namespace fractal_test;

namespace {

// Each abstract operation of the base buffer and the base factory raises EAbstractError with this
// fixed message, even with a null argument; an operation that returns normally counts as a
// failure.
TEST(FractalBuffer, AbstractOperationsRaise) {
  TOwnedPtr<TBuffer> buffer(new TBuffer());
  TOwnedPtr<TBuffer> other(new TBuffer());
  // Created through the class registry with no owner, so the TOwnedPtr alone frees it.
  TOwnedPtr<TBufferFactory> factory(
      static_cast<TBufferFactory*>(TBufferFactory::StaticClass()->CreateComponent(nullptr)));
  const std::function<void()> ops[] = {
      [&] { buffer->Clear(); },
      [&] { buffer->Initialize(0, shCube, nullptr); },
      [&] { buffer->AddTransformed(nullptr, other.get(), 1.0f); },
      [&] { factory->CreateBuffer(); },
      [&] { factory->ReleaseBuffer(buffer.get()); },
      [&] { factory->ReleaseBuffer(nullptr); },
  };
  for (const auto& op : ops) {
    try {
      op();
      ADD_FAILURE() << "no error";
    } catch (const EAbstractError& e) {
      EXPECT_EQ(e.Message(), "Abstract method called");
    }
  }
}

// Neither factory class adds a published property to the inherited Name and Tag.
TEST(FractalBuffer, FactoryClassesPublishNothingOfTheirOwn) {
  for (TClass c : {TBufferFactory::StaticClass(), T3DGLSceneBufferFactory::StaticClass()}) {
    std::vector<std::string> names;
    for (const TPropInfo* p : c->Properties()) names.push_back(p->Name);
    EXPECT_EQ(names, (std::vector<std::string>{"Name", "Tag"})) << c->ClassName();
    EXPECT_TRUE(c->IsComponentClass());
  }
  EXPECT_TRUE(T3DGLSceneBufferFactory::StaticClass()->InheritsFrom(TBufferFactory::StaticClass()));
}

// FillBuffers asks the factory for a new buffer for each entry and overwrites whatever was there,
// so with three entries the second call yields Made[3] to Made[5].
TEST_F(TFractalTest, FillBuffersOverwritesEveryEntryInOrder) {
  TBufferArray buffers(3, nullptr);
  Factory->FillBuffers(buffers);
  TBufferArray first = buffers;
  Factory->FillBuffers(buffers);
  EXPECT_EQ(buffers.size(), 3u);
  EXPECT_EQ(buffers, (TBufferArray{Factory->Made[3], Factory->Made[4], Factory->Made[5]}));
  // The old entries were not handed back.
  EXPECT_EQ(Log, (TLog{"Create(F0)", "Create(F1)", "Create(F2)", "Create(F3)", "Create(F4)", "Create(F5)"}));
}

// ReleaseBuffers passes every entry in order, null ones included, and leaves the array as it was;
// an empty array makes no call.
TEST_F(TFractalTest, ReleaseBuffersHandsBackEveryEntryEmptyOnesIncluded) {
  TBufferArray buffers(3, nullptr);
  Factory->FillBuffers(buffers);
  buffers[1] = nullptr;
  const TBufferArray before = buffers;
  Log.clear();
  Factory->ReleaseBuffers(buffers);
  EXPECT_EQ(Log, (TLog{"Release(F0)", "Release(nil)", "Release(F2)"}));
  EXPECT_EQ(buffers, before);
  Log.clear();
  Factory->ReleaseBuffers({});
  EXPECT_TRUE(Log.empty());
}

// Init with the abstract factory throws at the first CreateBuffer, and the fractal stays
// uninitialised.
TEST_F(TFractalTest, AnAbstractFactoryFailsAtInitAndLeavesNothingBehind) {
  auto* abstract = new TBufferFactory(Root.get());
  TVVariableFractal* f = TVVariableFractal::CreateWith(Root.get(), 5, abstract, {Four}, Selector, Selector);
  EXPECT_THROW(f->Init(), EAbstractError);
  EXPECT_FALSE(f->Initialized());
  // Nothing was made, so the fractal's destruction asks the abstract factory for nothing.
  EXPECT_NO_THROW(f->Free());
}

}  // namespace
