// The class registry and the virtual constructors behind it.
#include <gtest/gtest.h>

#include "platform/ClassRegistry.h"
#include "platform/Collection.h"
#include "platform/Component.h"
#include "platform/Exceptions.h"
#include "platform/TypeInfo.h"

namespace {

// The constructor sets Sides to 3, so tests can tell from Sides which constructor the virtual
// constructor ran.
class TRegShape : public TComponent {
  QM_CLASS(TRegShape, TComponent)
  explicit TRegShape(TComponent* AOwner) : TComponent(AOwner), Sides(3) {}
  int Sides;

protected:
  // The protected destructor keeps outside code from deleting an instance directly.
  ~TRegShape() override = default;
};
QM_IMPLEMENT_COMPONENT(TRegShape)
void TRegShape::DeclareProperties(TPropertyList&) {}

// The constructor sets Sides to 4 after the base constructor has set 3.
class TRegSquare : public TRegShape {
  QM_CLASS(TRegSquare, TRegShape)
  explicit TRegSquare(TComponent* AOwner) : TRegShape(AOwner) { Sides = 4; }

protected:
  ~TRegSquare() override = default;
};
QM_IMPLEMENT_COMPONENT(TRegSquare)
void TRegSquare::DeclareProperties(TPropertyList&) {}

// This item class is never registered; it serves the item virtual constructor and the failed
// lookups.
class TRegItem : public TCollectionItem {
  QM_CLASS(TRegItem, TCollectionItem)
  explicit TRegItem(TCollection* ACollection) : TCollectionItem(ACollection) {}

protected:
  ~TRegItem() override = default;
};
QM_IMPLEMENT_ITEM(TRegItem)
void TRegItem::DeclareProperties(TPropertyList&) {}

// Each test starts with both shape classes registered and ends by unregistering them, so registry
// state does not carry over between tests.
class ClassRegistry : public ::testing::Test {
protected:
  void SetUp() override { RegisterClasses({TRegShape::StaticClass(), TRegSquare::StaticClass()}); }
  void TearDown() override {
    UnRegisterClass(TRegShape::StaticClass());
    UnRegisterClass(TRegSquare::StaticClass());
  }
};

// Lookup by name ignores letter case, and unknown or unregistered names give null.
TEST_F(ClassRegistry, GetClassIgnoresLetterCase) {
  EXPECT_EQ(GetClass("TRegShape"), TRegShape::StaticClass());
  EXPECT_EQ(GetClass("tregsquare"), TRegSquare::StaticClass());
  EXPECT_EQ(GetClass("TREGSQUARE"), TRegSquare::StaticClass());
  EXPECT_EQ(GetClass("TRegCircle"), nullptr);
  EXPECT_EQ(GetClass("TRegItem"), nullptr);  // never registered
}

// Registering a class that is already present keeps a single entry at its first position, so
// TRegShape still comes before TRegSquare.
TEST_F(ClassRegistry, RegisteringAgainKeepsOneEntryInRegistrationOrder) {
  RegisterClass(TRegShape::StaticClass());
  int shapes = 0;
  int shapeIndex = -1, squareIndex = -1;
  const auto& all = RegisteredClasses();
  for (size_t i = 0; i < all.size(); ++i) {
    if (all[i] == TRegShape::StaticClass()) ++shapes, shapeIndex = static_cast<int>(i);
    if (all[i] == TRegSquare::StaticClass()) squareIndex = static_cast<int>(i);
  }
  EXPECT_EQ(shapes, 1);
  EXPECT_LT(shapeIndex, squareIndex);
}

// Registering the same list again, in either order, leaves the whole registry equal to what it
// was.
TEST_F(ClassRegistry, RegisteringAListAgainChangesNothing) {
  const std::vector<TClass> before = RegisteredClasses();
  RegisterClasses({TRegShape::StaticClass(), TRegSquare::StaticClass()});
  RegisterClasses(std::vector<TClass>{TRegSquare::StaticClass(), TRegShape::StaticClass()});
  EXPECT_EQ(RegisteredClasses(), before);
}

// The root already owns one plain component at index 0, so the shape lands at index 1 and the
// square at 2. Their Sides values, 3 and 4, show that the most derived constructor ran for each.
TEST_F(ClassRegistry, TheVirtualConstructorCreatesTheExactClassAsTheOwnersLastComponent) {
  TOwnedPtr<TComponent> root(new TComponent(nullptr));
  new TComponent(root.get());
  for (TClass cls : {GetClass("TRegShape"), GetClass("tregsquare")}) {
    TComponent* made = cls->CreateComponent(root.get());
    EXPECT_EQ(made->ClassType(), cls);
    EXPECT_EQ(made->ClassName(), cls->ClassName());
    EXPECT_EQ(made->Owner(), root.get());
    EXPECT_EQ(root->Components(root->ComponentCount() - 1), made);
  }
  EXPECT_EQ(static_cast<TRegShape*>(root->Components(1))->Sides, 3);
  EXPECT_EQ(static_cast<TRegShape*>(root->Components(2))->Sides, 4);
}

// Item classes are built with CreateItem, which appends to the collection. Using the component
// constructor on an item class, or the item constructor on a component class, throws
// EInvalidOperation.
TEST_F(ClassRegistry, ItemClassesHaveTheirOwnVirtualConstructor) {
  TOwnedPtr<TCollection> list(new TCollection(TRegItem::StaticClass()));
  TCollectionItem* item = TRegItem::StaticClass()->CreateItem(list.get());
  EXPECT_EQ(item->ClassType(), TRegItem::StaticClass());
  EXPECT_EQ(list->Items(0), item);
  EXPECT_THROW(TRegItem::StaticClass()->CreateComponent(nullptr), EInvalidOperation);
  EXPECT_THROW(TRegShape::StaticClass()->CreateItem(list.get()), EInvalidOperation);
}

// InheritsFrom holds for the class itself and for classes up its ClassParent chain, but not
// downwards. TypeInfo points back to the class and carries its name.
TEST_F(ClassRegistry, ClassInfoKnowsItsAncestry) {
  TClass square = TRegSquare::StaticClass();
  EXPECT_EQ(square->ClassParent(), TRegShape::StaticClass());
  EXPECT_TRUE(square->InheritsFrom(TComponent::StaticClass()));
  EXPECT_TRUE(square->InheritsFrom(square));
  EXPECT_FALSE(TRegShape::StaticClass()->InheritsFrom(square));
  EXPECT_TRUE(square->IsComponentClass());
  EXPECT_FALSE(square->IsItemClass());
  EXPECT_TRUE(TRegItem::StaticClass()->IsItemClass());
  EXPECT_EQ(square->TypeInfo()->ClassType, square);
  EXPECT_EQ(square->TypeInfo()->Name, "TRegSquare");
}

}  // namespace
