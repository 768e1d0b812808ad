/*
 * Tests TIFS, a component that holds an ordered collection of reference items restricted to
 * TTransformation and its descendants. CreateWith fills one item per array element, keeping the
 * order, repeats and nil elements. GetTransform reads an item's current reference, and freeing a
 * referenced map empties its items without shifting the others. SetTransforms copies another
 * collection's items into the IFS's own collection. The last tests check the published properties
 * and item name paths, and freeing maps and IFSs owned by the fixture's Root in several orders.
 */
#include "engine/IFS.h"

#include <gtest/gtest.h>

#include "platform/Exceptions.h"
#include "platform/Format.h"
#include "platform/TypeInfo.h"
#include "transformation_test_support.h"

namespace {

class IFSTest : public TransformationFixture {
protected:
  // A and B are made before each test body with Root as owner, and some tests free them directly
  // before Root does.
  TPointContraction* A = TPointContraction::CreateWith(Root.get(), PointMake(0, 1, 0), 0.5f);
  TTranslation* B = MakeTranslation(Root.get(), 1, 0, 0);
};

TEST_F(IFSTest, CreateWithKeepsTheOrderAndRepeats) {
  TIFS* ifs = TIFS::CreateWith(Root.get(), {A, B, A});
  EXPECT_EQ(ifs->Owner(), Root.get());
  ASSERT_EQ(ifs->TransformCount(), 3);
  EXPECT_EQ(ifs->GetTransform(0), A);
  EXPECT_EQ(ifs->GetTransform(1), B);
  EXPECT_EQ(ifs->GetTransform(2), A);
}

TEST_F(IFSTest, NilElementLeavesItsItemEmpty) {
  TIFS* ifs = TIFS::CreateWith(Root.get(), {A, nullptr});
  EXPECT_EQ(ifs->TransformCount(), 2);
  EXPECT_EQ(ifs->GetTransform(1), nullptr);
  auto* empty = new TIFS(Root.get());
  EXPECT_EQ(empty->TransformCount(), 0);
}

TEST_F(IFSTest, GetTransformOutsideTheItemsRaisesListError) {
  TIFS* ifs = TIFS::CreateWith(Root.get(), {A, B, A});
  // Index 3 is one past the last of three items and -1 is below the first; both give the same
  // message with the index formatted into it.
  for (int32_t index : {3, -1}) {
    try {
      ifs->GetTransform(index);
      FAIL() << "no exception for " << index;
    } catch (const EListError& e) {
      EXPECT_EQ(e.Message(), Format("List index (%d) out of bounds", {index}));
    }
  }
}

TEST_F(IFSTest, FreeingAMapLeavesItsItemsEmptyInPlace) {
  TIFS* ifs = TIFS::CreateWith(Root.get(), {A, B, A});
  // A fills items 0 and 2, so freeing it empties both while the count stays 3 and B keeps index 1.
  A->Free();
  EXPECT_EQ(ifs->TransformCount(), 3);
  EXPECT_EQ(ifs->GetTransform(0), nullptr);
  EXPECT_EQ(ifs->GetTransform(1), B);
  EXPECT_EQ(ifs->GetTransform(2), nullptr);
}

TEST_F(IFSTest, TheIFSReadsItsMapsOnlyWhenAsked) {
  TIFS* ifs = TIFS::CreateWith(Root.get(), {B});
  EXPECT_EQ(B->ChangeHandlerCount(), 0);  // it does not listen
  // With no handler registered, the new x still shows because GetTransform returns the map itself
  // and ComputeMatrix reads its translation at call time.
  B->Translation()->SetX(5);
  EXPECT_EQ(ifs->GetTransform(0)->ComputeMatrix(1), CreateTranslationMatrix(5, 0, 0));
}

TEST_F(IFSTest, TransformsAcceptOnlyTransformations) {
  TIFS* ifs = TIFS::CreateWith(Root.get(), {A});
  TIFS* other = new TIFS(Root.get());
  TComponentReferenceItem* item = ifs->Transforms()->GetItem(0);
  try {
    // The type check runs before the reference is stored, so the item still points at A after the
    // throw.
    item->SetComponent(other);
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Cannot assign a TIFS because the Component reference is restricted to TTransformation");
  }
  EXPECT_EQ(item->Component(), A);
  auto* compound = new TCompoundTransformation(Root.get());
  item->SetComponent(compound);  // any descendant
  EXPECT_EQ(ifs->GetTransform(0), compound);
}

TEST_F(IFSTest, SetTransformsTakesOverTheItems) {
  TIFS* ifs = TIFS::CreateWith(Root.get(), {A});
  TIFS* source = TIFS::CreateWith(Root.get(), {B, nullptr, A});
  // Assigning the IFS's own collection to itself leaves its single item as it was.
  ifs->SetTransforms(ifs->Transforms());
  EXPECT_EQ(ifs->TransformCount(), 1);
  ifs->SetTransforms(source->Transforms());
  ASSERT_EQ(ifs->TransformCount(), 3);
  EXPECT_EQ(ifs->GetTransform(0), B);
  EXPECT_EQ(ifs->GetTransform(1), nullptr);
  EXPECT_EQ(ifs->GetTransform(2), A);
  // The items are copied into the IFS's own collection object; the source collection is not
  // adopted.
  EXPECT_NE(ifs->Transforms(), source->Transforms());
}

TEST_F(IFSTest, PublishedTransformsAndNamePaths) {
  std::vector<std::string> names;
  for (const TPropInfo* p : TIFS::StaticClass()->Properties()) names.push_back(p->Name);
  EXPECT_EQ(names, (std::vector<std::string>{"Name", "Tag", "Transforms"}));
  TIFS* ifs = TIFS::CreateWith(Root.get(), {A, B});
  ifs->SetName("SierpinskiContractToHalf");
  const TPropInfo* transforms = TIFS::StaticClass()->FindProperty("Transforms");
  EXPECT_TRUE(transforms->IsCollection());
  EXPECT_TRUE(transforms->ShouldWrite(ifs));
  EXPECT_EQ(transforms->GetObject(ifs), ifs->Transforms());
  EXPECT_EQ(ifs->Transforms()->GetItem(1)->GetNamePath(), "SierpinskiContractToHalf.Transforms[1]");
}

TEST_F(IFSTest, FreeingInEitherOrderIsClean) {
  TIFS* first = TIFS::CreateWith(Root.get(), {A, B});
  first->Free();
  A->Free();
  TIFS* second = TIFS::CreateWith(Root.get(), {B, B});
  // B fills both items of second, so freeing it empties both.
  B->Free();
  EXPECT_EQ(second->GetTransform(1), nullptr);
  // The maps created after the IFS are freed before it by the root.
  auto* late = MakeScaling(Root.get(), 2, 2, 2);
  second->Transforms()->GetItem(0)->SetComponent(late);
  // Root frees second and late while second's item still references late; the test passes only if
  // this teardown completes.
  Root.reset();
}

}  // namespace
