/*
 * Checks TComponentReferences, a collection whose items each hold one component, restricted to the
 * list's class. The fixture builds a root that owns a TRefOwner, which publishes a counting list
 * as "IFSs". The root also owns A and C of the restricting class and B of a derived class. A
 * TEventLog turns OnAdd and OnRemove into text lines. The tests trace how SetComponent validates,
 * fires its events and reports to Update. They also check how freeing a component, deleting an
 * item or freeing the list ends each free-notification registration.
 */
#include "engine/ComponentReferences.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Exceptions.h"
#include "platform/TypeInfo.h"

namespace {

// TRefBase is the class the lists are restricted to; the derived class is accepted and TRefOther
// is refused. The destructors are protected: these objects end through Free or through their
// owner.
class TRefBase : public TComponent {
  QM_CLASS(TRefBase, TComponent)
  explicit TRefBase(TComponent* AOwner) : TComponent(AOwner) {}

protected:
  ~TRefBase() override = default;
};

class TRefDerived : public TRefBase {
  QM_CLASS(TRefDerived, TRefBase)
  explicit TRefDerived(TComponent* AOwner) : TRefBase(AOwner) {}

protected:
  ~TRefDerived() override = default;
};

class TRefOther : public TComponent {
  QM_CLASS(TRefOther, TComponent)
  explicit TRefOther(TComponent* AOwner) : TComponent(AOwner) {}

protected:
  ~TRefOther() override = default;
};

// A list that counts the change reports of its items.
class TCountingReferences : public TComponentReferences {
  QM_CLASS(TCountingReferences, TComponentReferences)
  using TComponentReferences::TComponentReferences;
  // Only reports that name an item are counted; a report with a null item is ignored.
  void Update(TCollectionItem* AItem) override {
    if (AItem) ++ItemUpdates;
  }
  int ItemUpdates = 0;

protected:
  ~TCountingReferences() override = default;
};

// A document object that publishes its list as "IFSs" and frees it in its destructor.
class TRefOwner : public TComponent {
  QM_CLASS(TRefOwner, TComponent)
  explicit TRefOwner(TComponent* AOwner) : TComponent(AOwner) {
    // The owner creates its list restricted to TRefBase and frees it itself in its destructor.
    FList = new TCountingReferences(this, TRefBase::StaticClass());
  }
  TCountingReferences* List() const { return FList; }

protected:
  ~TRefOwner() override { FreeAndNil(FList); }

private:
  TCountingReferences* FList;
};

QM_IMPLEMENT_COMPONENT(TRefBase)
QM_IMPLEMENT_COMPONENT(TRefDerived)
QM_IMPLEMENT_COMPONENT(TRefOther)
QM_IMPLEMENT_CLASS(TCountingReferences)
QM_IMPLEMENT_COMPONENT(TRefOwner)
void TRefBase::DeclareProperties(TPropertyList&) {}
void TRefDerived::DeclareProperties(TPropertyList&) {}
void TRefOther::DeclareProperties(TPropertyList&) {}
void TCountingReferences::DeclareProperties(TPropertyList&) {}
// Publishing FList as "IFSs" is what gives the list the name path "MixedSierpinski.IFSs".
void TRefOwner::DeclareProperties(TPropertyList& AList) { AList.Add("IFSs", &TRefOwner::FList, nullptr); }

// Records the events of the lists it listens to, as "add X" / "remove X".
struct TEventLog {
  std::vector<std::string> Lines;
  void Added(TComponentReferences*, TComponent* AComponent) { Lines.push_back("add " + AComponent->Name()); }
  void Removed(TComponentReferences*, TComponent* AComponent) { Lines.push_back("remove " + AComponent->Name()); }
  // Binds both events to this log. Any list still bound when it fires needs the log alive, which
  // is why the fixture declares the log before the root.
  void Listen(TComponentReferences* AList) {
    AList->OnAdd = TComponentReferenceEvent(this, &TEventLog::Added);
    AList->OnRemove = TComponentReferenceEvent(this, &TEventLog::Removed);
  }
};

using Lines = std::vector<std::string>;

class ComponentReferencesTest : public ::testing::Test {
protected:
  // A, B and C are owned by the root, not by the owner, so freeing the owner leaves them alive.
  void SetUp() override {
    Root.reset(new TComponent(nullptr));
    Owner = new TRefOwner(Root.get());
    Owner->SetName("MixedSierpinski");
    A = Make<TRefBase>("A");
    B = Make<TRefDerived>("B");
    C = Make<TRefBase>("C");
    Log.Listen(List());
  }
  template <class T>
  T* Make(const char* AName) {
    T* c = new T(Root.get());
    c->SetName(AName);
    return c;
  }
  TCountingReferences* List() const { return Owner->List(); }
  // Adds an item to the owner's list and sets its component, which fires OnAdd for a non-null
  // component.
  TComponentReferenceItem* AddHolding(TComponent* AComponent) {
    TComponentReferenceItem* item = List()->Add();
    item->SetComponent(AComponent);
    return item;
  }

  TEventLog Log;  // outlives the root: freeing the root still fires events
  TOwnedPtr<TComponent> Root;
  TRefOwner* Owner = nullptr;
  TRefBase* A = nullptr;
  TRefDerived* B = nullptr;
  TRefBase* C = nullptr;
};

TEST_F(ComponentReferencesTest, NewItemIsEmptyAndFiresNothing) {
  TComponentReferenceItem* item = List()->Add();
  EXPECT_EQ(item->Component(), nullptr);
  EXPECT_EQ(List()->Count(), 1);
  EXPECT_EQ(item->References(), List());
  EXPECT_EQ(item->ComponentClass(), TRefBase::StaticClass());
  EXPECT_TRUE(Log.Lines.empty());
}

TEST_F(ComponentReferencesTest, SettingTheHeldValueAgainDoesNothing) {
  TComponentReferenceItem* empty = List()->Add();
  TComponentReferenceItem* item = AddHolding(A);
  Log.Lines.clear();
  List()->ItemUpdates = 0;
  // Setting A again, or null on an already empty item, is no change: no events and no Update.
  item->SetComponent(A);
  empty->SetComponent(nullptr);
  EXPECT_TRUE(Log.Lines.empty());
  EXPECT_EQ(List()->ItemUpdates, 0);
  EXPECT_EQ(item->Component(), A);
}

TEST_F(ComponentReferencesTest, EffectiveChangeReportsToTheList) {
  TComponentReferenceItem* item = List()->Add();
  List()->ItemUpdates = 0;
  item->SetComponent(A);
  item->SetComponent(nullptr);
  // Setting A and then null gives two effective changes, so Update runs twice.
  EXPECT_EQ(List()->ItemUpdates, 2);
}

TEST_F(ComponentReferencesTest, DescendantIsAcceptedOtherClassRefused) {
  TComponentReferenceItem* item = AddHolding(B);
  EXPECT_EQ(item->Component(), B);
  Log.Lines.clear();
  TRefOther* other = Make<TRefOther>("Other");
  try {
    item->SetComponent(other);
    FAIL() << "no exception";
  } catch (const Exception& e) {
    // The class check runs before anything is registered, so the item keeps B and nothing is
    // logged.
    EXPECT_EQ(e.Message(), "Cannot assign a TRefOther because the Component reference is restricted to TRefBase");
  }
  EXPECT_EQ(item->Component(), B);
  EXPECT_TRUE(Log.Lines.empty());
  // The refused component was never registered: freeing it touches nothing.
  other->Free();
  EXPECT_EQ(item->Component(), B);
  EXPECT_TRUE(Log.Lines.empty());
}

TEST_F(ComponentReferencesTest, ReplacementFiresRemoveBeforeAdd) {
  TComponentReferenceItem* item = AddHolding(A);
  item->SetComponent(B);
  item->SetComponent(nullptr);
  // The trace: setting A on an empty item logs "add A". Replacing it with B logs "remove A", then
  // "add B". Clearing logs only "remove B".
  EXPECT_EQ(Log.Lines, (Lines{"add A", "remove A", "add B", "remove B"}));
}

TEST_F(ComponentReferencesTest, EventsSeeTheItemState) {
  // OnRemove still sees the old component in the item, OnAdd already the new one.
  TComponentReferenceItem* item = AddHolding(A);
  std::vector<TComponent*> seen;
  struct TProbe {
    TComponentReferenceItem* Item;
    std::vector<TComponent*>* Seen;
    void Event(TComponentReferences*, TComponent*) { Seen->push_back(Item->Component()); }
  } probe{item, &seen};
  // One probe serves both events, so the order of the two entries shows when each event fires
  // relative to the item's change.
  List()->OnAdd = List()->OnRemove = TComponentReferenceEvent(&probe, &TProbe::Event);
  item->SetComponent(B);
  EXPECT_EQ(seen, (std::vector<TComponent*>{A, B}));
  List()->OnAdd = List()->OnRemove = {};  // the probe goes before the root
}

TEST_F(ComponentReferencesTest, FreeingAComponentClearsEveryItemHoldingIt) {
  AddHolding(A);
  AddHolding(B);
  // A is held twice in this list and once in a second owner's list.
  AddHolding(A);
  TRefOwner* second = new TRefOwner(Root.get());
  TComponentReferenceItem* elsewhere = second->List()->Add();
  elsewhere->SetComponent(A);
  Log.Lines.clear();
  A->Free();
  ASSERT_EQ(List()->Count(), 3);
  EXPECT_EQ(List()->GetItem(0)->Component(), nullptr);
  EXPECT_EQ(List()->GetItem(1)->Component(), B);
  EXPECT_EQ(List()->GetItem(2)->Component(), nullptr);
  EXPECT_EQ(elsewhere->Component(), nullptr);
  EXPECT_EQ(second->List()->Count(), 1);
  // Every holder is cleared, but no item is removed. The log listens only to the first list, so it
  // gets two removes.
  EXPECT_EQ(Log.Lines, (Lines{"remove A", "remove A"}));
}

TEST_F(ComponentReferencesTest, RegistrationLastsWhileAnyItemHoldsTheComponent) {
  TComponentReferenceItem* first = AddHolding(A);
  TComponentReferenceItem* second = AddHolding(A);
  // Item first drops A, yet A stays registered because item second still holds it, so freeing A
  // still clears second.
  first->SetComponent(C);
  A->Free();
  EXPECT_EQ(second->Component(), nullptr);
  EXPECT_EQ(first->Component(), C);
}

TEST_F(ComponentReferencesTest, DeletedItemEndsItsRegistration) {
  AddHolding(A);
  List()->Delete(0);
  EXPECT_EQ(Log.Lines, (Lines{"add A", "remove A"}));
  A->Free();  // the list must no longer be told
  EXPECT_EQ(Log.Lines.size(), 2u);
}

// The list holds A, then an empty item, then C.
TEST_F(ComponentReferencesTest, FreeingTheListUnhooksItemsLastToFirst) {
  AddHolding(A);
  List()->Add();
  AddHolding(C);
  Log.Lines.clear();
  Owner->Free();
  // Freeing the owner frees the list, which unhooks its items from last to first. The empty middle
  // item fires nothing.
  EXPECT_EQ(Log.Lines, (Lines{"remove C", "remove A"}));
  // The sink is gone with the list; freeing the components afterwards is clean.
  A->Free();
  C->Free();
}

TEST_F(ComponentReferencesTest, DisplayName) {
  TComponentReferenceItem* item = List()->Add();
  EXPECT_EQ(item->GetDisplayName(), "TComponentReferenceItem");
  item->SetComponent(A);
  EXPECT_EQ(item->GetDisplayName(), "A");
  TRefBase* unnamed = new TRefBase(Root.get());
  item->SetComponent(unnamed);
  // An empty item shows its class name, a held component its name, and an unnamed component an
  // empty name.
  EXPECT_EQ(item->GetDisplayName(), "");
}

TEST_F(ComponentReferencesTest, NamePathGoesThroughTheOwnersProperty) {
  List()->Add();
  List()->Add();
  EXPECT_EQ(List()->GetNamePath(), "MixedSierpinski.IFSs");
  EXPECT_EQ(List()->GetItem(0)->GetNamePath(), "MixedSierpinski.IFSs[0]");
  EXPECT_EQ(List()->GetItem(1)->GetNamePath(), "MixedSierpinski.IFSs[1]");
}

TEST_F(ComponentReferencesTest, IndexOutsideTheListRaisesListError) {
  List()->Add();
  try {
    List()->GetItem(1);
    FAIL() << "no exception";
  } catch (const EListError& e) {
    // The message carries the requested index. Negative indexes are refused the same way.
    EXPECT_EQ(e.Message(), "List index (1) out of bounds");
  }
  EXPECT_THROW(List()->GetItem(-1), EListError);
}

TEST_F(ComponentReferencesTest, AssignCopiesTheReferencesThroughSetComponent) {
  AddHolding(C);
  TOwnedPtr<TComponentReferences> source(new TComponentReferences(nullptr, TRefBase::StaticClass()));
  source->Add()->SetComponent(A);
  source->Add();
  source->Add()->SetComponent(B);
  Log.Lines.clear();
  List()->Assign(source.get());
  ASSERT_EQ(List()->Count(), 3);
  EXPECT_EQ(List()->GetItem(0)->Component(), A);
  EXPECT_EQ(List()->GetItem(1)->Component(), nullptr);
  EXPECT_EQ(List()->GetItem(2)->Component(), B);
  // Assign first clears the old item, which logs "remove C". It then sets each copy through
  // SetComponent in order. The empty source item fires nothing, giving one add for A and one for
  // B.
  EXPECT_EQ(Log.Lines, (Lines{"remove C", "add A", "add B"}));
  // The copies are registered on their own: freeing A clears ours too.
  A->Free();
  EXPECT_EQ(List()->GetItem(0)->Component(), nullptr);
}

TEST_F(ComponentReferencesTest, AssignStopsAtAComponentOutsideTheClass) {
  TOwnedPtr<TComponentReferences> source(new TComponentReferences(nullptr, TComponent::StaticClass()));
  source->Add()->SetComponent(A);
  source->Add()->SetComponent(Make<TRefOther>("Other"));
  source->Add()->SetComponent(B);
  // The source list accepts TRefOther, but the target checks against TRefBase. Assign throws at
  // item 1, after that item was added but left empty, and item 2 is never made: two items remain.
  EXPECT_THROW(List()->Assign(source.get()), Exception);
  ASSERT_EQ(List()->Count(), 2);
  EXPECT_EQ(List()->GetItem(0)->Component(), A);
  EXPECT_EQ(List()->GetItem(1)->Component(), nullptr);
}

TEST_F(ComponentReferencesTest, AssignFromOtherKindsIsRefused) {
  TComponentReferenceItem* item = AddHolding(A);
  // Only a list can be assigned to a list, and only an item to an item. Anything else raises
  // EConvertError and leaves the item as it was.
  EXPECT_THROW(List()->Assign(A), EConvertError);
  EXPECT_THROW(item->Assign(A), EConvertError);
  EXPECT_EQ(item->Component(), A);
  TComponentReferenceItem* other = List()->Add();
  other->Assign(item);
  EXPECT_EQ(other->Component(), A);
}

TEST_F(ComponentReferencesTest, ValidationRefusalLeavesTheItemUnchanged) {
  struct TRefuseC {
    TComponent* Refused;
    void Validate(TComponentReferences*, TComponent* AComponent) {
      // A validator that throws stops the change before any event or Update, as the checks below
      // show.
      if (AComponent == Refused) throw Exception("refused");
    }
  } refuse{C};
  List()->OnValidate = TComponentReferenceEvent(&refuse, &TRefuseC::Validate);
  TComponentReferenceItem* item = AddHolding(A);
  Log.Lines.clear();
  List()->ItemUpdates = 0;
  EXPECT_THROW(item->SetComponent(C), Exception);
  EXPECT_EQ(item->Component(), A);
  EXPECT_TRUE(Log.Lines.empty());
  EXPECT_EQ(List()->ItemUpdates, 0);
  item->SetComponent(nullptr);  // clearing is never validated
  EXPECT_EQ(Log.Lines, (Lines{"remove A"}));
  // The validator is a local object, so it is unbound before the fixture ends.
  List()->OnValidate = {};
}

TEST_F(ComponentReferencesTest, PublishedComponentWritesThroughSetComponent) {
  const TPropInfo* prop = TComponentReferenceItem::StaticClass()->FindProperty("Component");
  ASSERT_NE(prop, nullptr);
  EXPECT_TRUE(prop->IsComponentReference());
  TComponentReferenceItem* item = List()->Add();
  // ShouldWrite is false for an empty item and true once it holds a component.
  EXPECT_FALSE(prop->ShouldWrite(item));
  prop->SetObject(item, A);
  EXPECT_EQ(item->Component(), A);
  EXPECT_TRUE(prop->ShouldWrite(item));
  EXPECT_EQ(Log.Lines, (Lines{"add A"}));
  // SetObject goes through SetComponent, so it fires the same events and makes the same class
  // check.
  EXPECT_THROW(prop->SetObject(item, Make<TRefOther>("Other")), Exception);
  EXPECT_EQ(item->Component(), A);
}

// An item without a list accepts any TComponent and has no list to register with. It is cleared
// before the component is freed.
TEST(ComponentReferenceItemAlone, OutsideAListItAcceptsAnyComponentAndRegistersNothing) {
  TOwnedPtr<TComponentReferenceItem> item(new TComponentReferenceItem(nullptr));
  EXPECT_EQ(item->References(), nullptr);
  EXPECT_EQ(item->ComponentClass(), TComponent::StaticClass());
  TComponent* c = new TRefOther(nullptr);
  item->SetComponent(c);
  EXPECT_EQ(item->Component(), c);
  item->SetComponent(nullptr);
  c->Free();
}

TEST(ComponentReferencesClasses, ListItemClassAndRegistrationInfo) {
  TOwnedPtr<TComponentReferences> list(new TComponentReferences(nullptr, TRefBase::StaticClass()));
  EXPECT_EQ(list->ItemClass(), TComponentReferenceItem::StaticClass());
  EXPECT_EQ(list->ComponentClass(), TRefBase::StaticClass());
  EXPECT_EQ(list->Count(), 0);
  EXPECT_TRUE(TFreeNotificationSink::StaticClass()->IsComponentClass());
  EXPECT_TRUE(TComponentReferenceItem::StaticClass()->IsItemClass());
  // The reader makes items through the item class's virtual constructor.
  TCollectionItem* made = TComponentReferenceItem::StaticClass()->CreateItem(list.get());
  // CreateItem inserts the new item into the given list; it is not a detached item.
  EXPECT_EQ(list->GetItem(0), made);
}

}  // namespace
