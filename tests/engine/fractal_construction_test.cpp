// Construction, published properties and Init of the V-variable fractal.
#include <gtest/gtest.h>

#include "engine/ComponentReferences.h"
#include "fractal_test_fakes.h"
#include "platform/TypeInfo.h"

using namespace fractal_test;

namespace {

// Created through the class registry, a fractal has no IFS, no buffers, shape shTetraeder, no
// references and is not initialised; its IFS list already exists, holds TIFS items and is owned by
// the fractal.
TEST_F(TFractalTest, CreateStartsEmpty) {
  auto* f = static_cast<TVVariableFractal*>(TVVariableFractal::StaticClass()->CreateComponent(Root.get()));
  EXPECT_EQ(f->Owner(), Root.get());
  EXPECT_EQ(f->IFSCount(), 0);
  EXPECT_EQ(f->GetBufferCount(), 0);
  EXPECT_EQ(f->InitialShape(), shTetraeder);
  EXPECT_EQ(f->IFSSelector(), nullptr);
  EXPECT_EQ(f->BufferSelector(), nullptr);
  EXPECT_EQ(f->BufferFactory(), nullptr);
  EXPECT_EQ(f->InitialTransform(), nullptr);
  EXPECT_FALSE(f->Initialized());
  EXPECT_EQ(f->IterationCount(), 0);
  ASSERT_NE(f->IFSs(), nullptr);
  EXPECT_EQ(f->IFSs()->ComponentClass(), TIFS::StaticClass());
  EXPECT_EQ(f->IFSs()->GetOwner(), f);
}

// Name and Tag come first, then the fractal's own properties; BufferCount and InitialShape default
// to ordinal 0, which for the shape is its first enum name.
TEST_F(TFractalTest, PublishedPropertiesInDocumentOrder) {
  std::vector<std::string> names;
  for (const TPropInfo* p : TVVariableFractal::StaticClass()->Properties()) names.push_back(p->Name);
  EXPECT_EQ(names, (std::vector<std::string>{"Name", "Tag", "IFSs", "IFSSelector", "BufferSelector", "BufferFactory",
                                             "BufferCount", "InitialShape", "InitialTransform"}));
  TClass c = TVVariableFractal::StaticClass();
  EXPECT_EQ(c->FindProperty("BufferCount")->DefaultOrd, 0);
  const TPropInfo* shape = c->FindProperty("InitialShape");
  EXPECT_EQ(shape->DefaultOrd, 0);
  EXPECT_EQ(shape->PropType->EnumNames, (std::vector<std::string>{"shTetraeder", "shCube", "shLine"}));
  EXPECT_EQ(c->FindProperty("IFSSelector")->PropClass(), TSelector::StaticClass());
  EXPECT_EQ(c->FindProperty("BufferFactory")->PropClass(), TBufferFactory::StaticClass());
  EXPECT_EQ(c->FindProperty("InitialTransform")->PropClass(), TTransformation::StaticClass());
  EXPECT_TRUE(c->FindProperty("IFSs")->IsCollection());
}

// Writing through the property info reaches the same setters; the empty Log shows that no buffer
// was made or released along the way.
TEST_F(TFractalTest, PropertiesWriteThroughTheirAccessors) {
  TVVariableFractal* f = Make(0, {});
  const TClass c = TVVariableFractal::StaticClass();
  c->FindProperty("BufferCount")->SetOrd(f, 3);
  EXPECT_EQ(f->GetBufferCount(), 3);
  c->FindProperty("InitialShape")->SetOrd(f, shLine);
  EXPECT_EQ(f->InitialShape(), shLine);
  c->FindProperty("InitialTransform")->SetObject(f, Maps[2]);
  EXPECT_EQ(f->InitialTransform(), Maps[2]);
  // The reader's store registers for free notification like the setter does.
  Maps[2]->Free();
  EXPECT_EQ(f->InitialTransform(), nullptr);
  EXPECT_TRUE(Log.empty());
}

// CreateWith keeps null IFS entries in their place and order; the buffers stay null and the
// factory is not called until Init.
TEST_F(TFractalTest, CreateWithStoresEverythingAndMakesNoBuffer) {
  TVVariableFractal* f = TVVariableFractal::CreateWith(Root.get(), 5, Factory, {Four, nullptr, Two}, Selector, nullptr);
  EXPECT_EQ(f->GetBufferCount(), 5);
  EXPECT_EQ(f->IFSCount(), 3);
  EXPECT_EQ(f->GetIFS(0), Four);
  EXPECT_EQ(f->GetIFS(1), nullptr);
  EXPECT_EQ(f->GetIFS(2), Two);
  EXPECT_EQ(f->BufferFactory(), Factory);
  EXPECT_EQ(f->BufferSelector(), Selector);
  EXPECT_EQ(f->IFSSelector(), nullptr);
  EXPECT_FALSE(f->Initialized());
  for (int i = 0; i < 5; ++i) EXPECT_EQ(f->GetBuffer(i), nullptr);
  EXPECT_TRUE(Log.empty());
}

// A negative buffer count is refused with EPropertyError, and the half-built fractal is removed
// from Root, so the component count is unchanged.
TEST_F(TFractalTest, CreateWithThatIsRefusedLeavesNoFractalBehind) {
  const int before = Root->ComponentCount();
  EXPECT_THROW(TVVariableFractal::CreateWith(Root.get(), -1, Factory, {Four}, Selector, Selector), EPropertyError);
  EXPECT_EQ(Root->ComponentCount(), before);
  EXPECT_TRUE(Log.empty());
}

// An index outside [0, IFSCount), above or below, raises EListError.
TEST_F(TFractalTest, GetIFSOutsideTheListRaisesTheListError) {
  TVVariableFractal* f = Make(1, {Four});
  EXPECT_THROW(f->GetIFS(1), EListError);
  EXPECT_THROW(f->GetIFS(-1), EListError);
}

// SetIFSs copies the other list's entries, nulls included, into the fractal's own list object
// instead of adopting the other list; passing the fractal's own list keeps its three entries.
TEST_F(TFractalTest, SetIFSsCopiesTheItemsIntoTheOwnList) {
  TVVariableFractal* f = Make(1, {Four});
  TComponentReferences* own = f->IFSs();
  TVVariableFractal* other = Make(1, {Two, nullptr, Four}, "Other");
  f->SetIFSs(other->IFSs());
  EXPECT_EQ(f->IFSs(), own);
  ASSERT_EQ(f->IFSCount(), 3);
  EXPECT_EQ(f->GetIFS(0), Two);
  EXPECT_EQ(f->GetIFS(1), nullptr);
  EXPECT_EQ(f->GetIFS(2), Four);
  f->SetIFSs(own);
  EXPECT_EQ(f->IFSCount(), 3);
}

// Init creates every buffer first, then initialises each one with its index, the shape ordinal (1
// for shCube) and the initial transform; buffer i is the i-th buffer made.
TEST_F(TFractalTest, InitMakesAndInitialisesTheBuffersInOrder) {
  TVVariableFractal* f = Make(5, {Four, Two});
  f->SetInitialShape(shCube);
  f->SetInitialTransform(Maps[1]);
  f->Init();
  EXPECT_EQ(Log, (TLog{"Create(F0)", "Create(F1)", "Create(F2)", "Create(F3)", "Create(F4)", "Initialize(F0, 0, 1, B)",
                       "Initialize(F1, 1, 1, B)", "Initialize(F2, 2, 1, B)", "Initialize(F3, 3, 1, B)",
                       "Initialize(F4, 4, 1, B)"}));
  EXPECT_TRUE(f->Initialized());
  EXPECT_EQ(f->IterationCount(), 0);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(f->GetBuffer(i), Factory->Made[static_cast<size_t>(i)]);
  EXPECT_EQ(Debug.Lines(), (std::vector<std::string>{"VVF: Init()"}));
}

// With a buffer count of 2 and two iterations, three sets of two buffers are handed back before
// anything new is made.
TEST_F(TFractalTest, InitAgainHandsBackEveryGenerationFirst) {
  TVVariableFractal* f = Make(2, {Four});
  f->Init();
  f->Iterate(true);
  f->Iterate(false);
  Log.clear();
  f->Init();
  // The initial buffers (grove 0), grove 1's, then the current ones; then two new buffers.
  EXPECT_EQ(Log, (TLog{"Release(F0)", "Release(F1)", "Release(F2)", "Release(F3)", "Release(F4)", "Release(F5)",
                       "Create(F6)", "Create(F7)", "Initialize(F6, 0, 0, nil)", "Initialize(F7, 1, 0, nil)"}));
  // Init also resets the iteration count and empties the groves, so grove 0 no longer exists.
  EXPECT_EQ(f->IterationCount(), 0);
  EXPECT_THROW(f->GetGrove(0), EListError);
}

// With zero buffers the factory is never used, so a null factory works; each iteration still logs
// one Select call on the selector.
TEST_F(TFractalTest, InitWithNoBuffersNeedsNoFactory) {
  TVVariableFractal* f = TVVariableFractal::CreateWith(Root.get(), 0, nullptr, {Four}, Selector, Selector);
  f->Init();
  EXPECT_TRUE(f->Initialized());
  f->Iterate(true);
  f->Iterate(false);
  EXPECT_EQ(f->IterationCount(), 2);
  for (int m = 0; m < 2; ++m) {
    EXPECT_TRUE(f->GetGrove(m).Trees.empty());
    EXPECT_TRUE(f->GetGrove(m).Buffers.empty());
  }
  // The IFS draw is still asked for, with nothing to draw.
  EXPECT_EQ(Log, (TLog{"Select(S, 0, 1)", "Select(S, 0, 1)"}));
}

// The first Init made F0 to F2; the second releases them, makes F3 and F4, fails on the sixth
// creation overall, hands back F3 and F4, and leaves the fractal uninitialised with every buffer
// slot null.
TEST_F(TFractalTest, InitFailureHandsBackWhatWasMade) {
  TVVariableFractal* f = Make(3, {Four});
  f->Init();
  Factory->FailCreateAt = 5;  // the third buffer of the second Init
  Log.clear();
  EXPECT_THROW(f->Init(), Exception);
  EXPECT_EQ(Log, (TLog{"Release(F0)", "Release(F1)", "Release(F2)", "Create(F3)", "Create(F4)", "Release(F3)",
                       "Release(F4)"}));
  EXPECT_FALSE(f->Initialized());
  EXPECT_TRUE(Factory->EachReturnedOnce());
  for (int i = 0; i < 3; ++i) EXPECT_EQ(f->GetBuffer(i), nullptr);
}

}  // namespace
