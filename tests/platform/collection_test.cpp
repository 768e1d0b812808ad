// Collections and items: creation through the item class's virtual constructor, index access,
// freeing order, assignment, moving and the names that paths and lists show.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Collection.h"
#include "platform/Component.h"
#include "platform/Exceptions.h"
#include "platform/TypeInfo.h"

namespace {

// Points at the running fixture's vector during a Collection test and is null otherwise, so
// TValueItem destructors record values only during those tests.
std::vector<int>* gFreedValues = nullptr;

// TValueItem carries an int. Assign copies it from another TValueItem, a non-zero Value becomes
// the display name, Touch reports a change, and the destructor logs Value.
class TValueItem : public TCollectionItem {
  QM_CLASS(TValueItem, TCollectionItem)
  explicit TValueItem(TCollection* ACollection) : TCollectionItem(ACollection) {}
  int Value = 0;
  void Assign(TPersistent* ASource) override {
    // A source of any other class goes to the base Assign, which the conversion test shows
    // throwing EConvertError.
    if (auto* s = dynamic_cast<TValueItem*>(ASource)) Value = s->Value;
    else TCollectionItem::Assign(ASource);
  }
  std::string GetDisplayName() const override {
    // Zero counts as having no value, so the class name is shown instead.
    return Value ? "Value " + std::to_string(Value) : TCollectionItem::GetDisplayName();
  }
  // Makes the item's Changed(false) report callable from the tests.
  void Touch() { Changed(false); }

protected:
  ~TValueItem() override {
    if (gFreedValues) gFreedValues->push_back(Value);
  }
};
QM_IMPLEMENT_ITEM(TValueItem)
void TValueItem::DeclareProperties(TPropertyList&) {}

// A second item class with no extra state, used as a source of the wrong item class.
class TOtherItem : public TCollectionItem {
  QM_CLASS(TOtherItem, TCollectionItem)
  explicit TOtherItem(TCollection* ACollection) : TCollectionItem(ACollection) {}

protected:
  ~TOtherItem() override = default;
};
QM_IMPLEMENT_ITEM(TOtherItem)
void TOtherItem::DeclareProperties(TPropertyList&) {}

// Counts the change reports it receives.
class TCountingCollection : public TOwnedCollection {
  QM_CLASS(TCountingCollection, TOwnedCollection)
  TCountingCollection(TPersistent* AOwner, TClass AItemClass) : TOwnedCollection(AOwner, AItemClass) {}
  // Records the item each report names, or nullptr for a report on the whole collection.
  void Update(TCollectionItem* AItem) override { Updates.push_back(AItem); }
  std::vector<TCollectionItem*> Updates;

protected:
  ~TCountingCollection() override = default;
};
QM_IMPLEMENT_CLASS(TCountingCollection)
void TCountingCollection::DeclareProperties(TPropertyList&) {}

// A component that publishes a collection, as document objects publish their reference lists.
class TCollectionHolder : public TComponent {
  QM_CLASS(TCollectionHolder, TComponent)
  explicit TCollectionHolder(TComponent* AOwner)
      : TComponent(AOwner), FIFSs(new TOwnedCollection(this, TValueItem::StaticClass())) {}
  TOwnedCollection* IFSs() const { return FIFSs.get(); }

protected:
  ~TCollectionHolder() override = default;

private:
  TOwnedPtr<TOwnedCollection> FIFSs;
};
QM_IMPLEMENT_COMPONENT(TCollectionHolder)
void TCollectionHolder::DeclareProperties(TPropertyList& AList) {
  // Publishing the collection under "IFSs" gives it the property name that its name path uses.
  AList.Add("IFSs", &TCollectionHolder::IFSs, nullptr);
}

class Collection : public ::testing::Test {
protected:
  // Links gFreedValues to this test's vector, and TearDown unlinks it before the fixture and its
  // vector are destroyed.
  void SetUp() override { gFreedValues = &freed; }
  void TearDown() override { gFreedValues = nullptr; }
  // Builds a plain TValueItem collection with one item per value, in the given order.
  static TOwnedPtr<TCollection> MakeList(std::initializer_list<int> AValues) {
    TOwnedPtr<TCollection> list(new TCollection(TValueItem::StaticClass()));
    for (int v : AValues) static_cast<TValueItem*>(list->Add())->Value = v;
    return list;
  }
  // Reads each item's Value back in index order.
  static std::vector<int> ValuesOf(const TCollection* AList) {
    std::vector<int> r;
    for (int i = 0; i < AList->Count(); ++i) r.push_back(static_cast<TValueItem*>(AList->Items(i))->Value);
    return r;
  }
  std::vector<int> freed;
};

// Add creates each item through the collection's item class and appends it, so the indices follow
// the order of the Add calls.
TEST_F(Collection, AddMakesAnItemOfTheItemClassAtTheEnd) {
  TOwnedPtr<TCollection> list(new TCollection(TValueItem::StaticClass()));
  TCollectionItem* first = list->Add();
  TCollectionItem* second = list->Add();
  EXPECT_EQ(first->ClassType(), TValueItem::StaticClass());
  EXPECT_NE(dynamic_cast<TValueItem*>(second), nullptr);
  EXPECT_EQ(list->Count(), 2);
  EXPECT_EQ(list->Items(0), first);
  EXPECT_EQ(list->Items(1), second);
  EXPECT_EQ(second->Index(), 1);
  EXPECT_EQ(second->Collection(), list.get());
}

// Indices below zero, or at Count and above, throw EListError with the index in the message. With
// two items only 0 and 1 are valid, so 2 fails.
TEST_F(Collection, ItemsOutsideTheRangeRaiseListIndexError) {
  auto list = MakeList({1, 2});
  for (int index : {-1, 2, 100}) {
    try {
      list->Items(index);
      FAIL() << index;
    } catch (const EListError& e) {
      EXPECT_EQ(e.Message(), "List index (" + std::to_string(index) + ") out of bounds");
    }
  }
}

// Clear frees from the last item to the first, so values 1, 2, 3 are logged as 3, 2, 1.
TEST_F(Collection, ClearFreesTheItemsLastToFirst) {
  auto list = MakeList({1, 2, 3});
  list->Clear();
  EXPECT_EQ(freed, (std::vector<int>{3, 2, 1}));
  EXPECT_EQ(list->Count(), 0);
}

// Destroying the collection frees its items in the same reverse order.
TEST_F(Collection, TheCollectionFreesItsItemsLastToFirst) {
  auto list = MakeList({1, 2, 3});
  list.reset();
  EXPECT_EQ(freed, (std::vector<int>{3, 2, 1}));
}

// Delete frees only the item at that index and shifts the rest down. That leaves Count at 2, so
// index 2 is now out of range.
TEST_F(Collection, DeleteFreesOneItemAndChecksTheIndex) {
  auto list = MakeList({1, 2, 3});
  list->Delete(1);
  EXPECT_EQ(freed, (std::vector<int>{2}));
  EXPECT_EQ(ValuesOf(list.get()), (std::vector<int>{1, 3}));
  EXPECT_THROW(list->Delete(2), EListError);
}

// Free on an item also takes it out of its collection.
TEST_F(Collection, FreeingAnItemTakesItOutOfItsCollection) {
  auto list = MakeList({1, 2, 3});
  list->Items(0)->Free();
  EXPECT_EQ(ValuesOf(list.get()), (std::vector<int>{2, 3}));
}

// Assign first frees the destination's items, last to first, then adds copies of the source's
// items. So the destination ends with distinct objects holding 7 and 8.
TEST_F(Collection, AssignReplacesTheItemsByCopiesOfTheSourceItems) {
  auto source = MakeList({7, 8});
  auto dest = MakeList({1, 2, 3});
  dest->Assign(source.get());
  EXPECT_EQ(freed, (std::vector<int>{3, 2, 1}));
  EXPECT_EQ(ValuesOf(dest.get()), (std::vector<int>{7, 8}));
  EXPECT_NE(dest->Items(0), source->Items(0));
}

// Each refused Assign throws EConvertError naming the source class (nil for null) and the
// destination class. TCollectionItem's own Assign refuses even an item of its own class.
TEST_F(Collection, AssignRefusesWhatIsNoCollectionWithTheConversionError) {
  auto dest = MakeList({1});
  TOwnedPtr<TComponent> component(new TComponent(nullptr));
  TOwnedPtr<TCollection> others(new TCollection(TOtherItem::StaticClass()));
  others->Add();
  TOwnedPtr<TCollection> plain(new TCollection(TCollectionItem::StaticClass()));
  plain->Add();
  struct {
    TPersistent* Source;
    TPersistent* Dest;
    const char* Message;
  } cases[] = {
      {component.get(), dest.get(), "Cannot assign a TComponent to a TCollection"},
      {nullptr, dest.get(), "Cannot assign a nil to a TCollection"},
      {others->Items(0), dest->Items(0), "Cannot assign a TOtherItem to a TValueItem"},
      {plain->Items(0), plain->Items(0), "Cannot assign a TCollectionItem to a TCollectionItem"},
  };
  for (const auto& c : cases) {
    try {
      c.Dest->Assign(c.Source);
      FAIL() << c.Message;
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), c.Message);
    }
  }
  // The refused assigns leave dest with its single value.
  EXPECT_EQ(ValuesOf(dest.get()), (std::vector<int>{1}));
}

// SetIndex moves the item and clamps an out-of-range target to the first or last index. For
// example, from 4,2,3,1, moving index 1 (value 2) to 99 puts it last, giving 4,3,1,2.
TEST_F(Collection, SetIndexMovesAnItemAndClampsToTheList) {
  auto list = MakeList({1, 2, 3, 4});
  list->Items(0)->SetIndex(2);
  EXPECT_EQ(ValuesOf(list.get()), (std::vector<int>{2, 3, 1, 4}));
  list->Items(3)->SetIndex(0);
  EXPECT_EQ(ValuesOf(list.get()), (std::vector<int>{4, 2, 3, 1}));
  list->Items(1)->SetIndex(99);
  EXPECT_EQ(ValuesOf(list.get()), (std::vector<int>{4, 3, 1, 2}));
  list->Items(2)->SetIndex(-5);
  EXPECT_EQ(ValuesOf(list.get()), (std::vector<int>{1, 4, 3, 2}));
}

// An owned collection's path is the owner's name plus the published property name, and each item
// adds its index in brackets.
TEST_F(Collection, NamePathsFollowTheOwnerAndItsPublishedProperty) {
  TOwnedPtr<TComponent> root(new TComponent(nullptr));
  auto* fractal = new TCollectionHolder(root.get());
  fractal->SetName("MixedSierpinski");
  fractal->IFSs()->Add();
  fractal->IFSs()->Add();
  EXPECT_EQ(fractal->IFSs()->GetNamePath(), "MixedSierpinski.IFSs");
  EXPECT_EQ(fractal->IFSs()->Items(0)->GetNamePath(), "MixedSierpinski.IFSs[0]");
  EXPECT_EQ(fractal->IFSs()->Items(1)->GetNamePath(), "MixedSierpinski.IFSs[1]");
  EXPECT_EQ(fractal->IFSs()->PropName(), "IFSs");
}

// Without a named owner, the path falls back to the class name, and items still add their index. A
// loose item has no collection, index -1 and only its class name.
TEST_F(Collection, NamePathsWithoutANamedOwnerFallBackToClassNames) {
  TOwnedPtr<TCollectionHolder> unnamed(new TCollectionHolder(nullptr));
  unnamed->IFSs()->Add();
  EXPECT_EQ(unnamed->IFSs()->GetNamePath(), "TOwnedCollection");
  EXPECT_EQ(unnamed->IFSs()->Items(0)->GetNamePath(), "TOwnedCollection[0]");
  auto list = MakeList({1});
  EXPECT_EQ(list->GetNamePath(), "TCollection");
  TOwnedPtr<TValueItem> loose(new TValueItem(nullptr));
  EXPECT_EQ(loose->GetNamePath(), "TValueItem");
  EXPECT_EQ(loose->Index(), -1);
}

// DisplayName shows what GetDisplayName gives, so Value 0 and TOtherItem both fall back to the
// class name.
TEST_F(Collection, DisplayNameIsTheClassNameUnlessTheItemKnowsBetter) {
  auto list = MakeList({0, 5});
  EXPECT_EQ(list->Items(0)->DisplayName(), "TValueItem");
  EXPECT_EQ(list->Items(1)->DisplayName(), "Value 5");
  TOwnedPtr<TCollection> others(new TCollection(TOtherItem::StaticClass()));
  EXPECT_EQ(others->Add()->DisplayName(), "TOtherItem");
}

// A throwing Assign still ends its update, which produces one whole-collection report (nullptr).
// Later item changes are then reported singly, which could not happen with the update left open.
TEST_F(Collection, AFailedAssignEndsItsUpdate) {
  TOwnedPtr<TCountingCollection> list(new TCountingCollection(nullptr, TValueItem::StaticClass()));
  TOwnedPtr<TCollection> others(new TCollection(TOtherItem::StaticClass()));
  others->Add();
  EXPECT_THROW(list->Assign(others.get()), EConvertError);
  // The update ended with the failure, which reported the change once; later changes arrive.
  EXPECT_EQ(list->Updates, (std::vector<TCollectionItem*>{nullptr}));
  list->Updates.clear();
  auto* item = static_cast<TValueItem*>(list->Add());
  // Add itself sends a report; clearing it leaves only Touch's report to check.
  list->Updates.clear();
  item->Touch();
  EXPECT_EQ(list->Updates, (std::vector<TCollectionItem*>{item}));
}

// Outside an update, each item change is reported with that item. Between BeginUpdate and
// EndUpdate reports are held back, and EndUpdate sends a single nullptr report for the whole
// collection.
TEST_F(Collection, ItemChangesReachTheCollectionOutsideUpdates) {
  TOwnedPtr<TCountingCollection> list(new TCountingCollection(nullptr, TValueItem::StaticClass()));
  auto* item = static_cast<TValueItem*>(list->Add());
  list->Updates.clear();
  item->Touch();
  EXPECT_EQ(list->Updates, (std::vector<TCollectionItem*>{item}));
  list->Updates.clear();
  list->BeginUpdate();
  item->Touch();
  list->Add();
  EXPECT_TRUE(list->Updates.empty());
  list->EndUpdate();
  EXPECT_EQ(list->Updates, (std::vector<TCollectionItem*>{nullptr}));
}

}  // namespace
