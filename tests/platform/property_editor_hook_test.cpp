// The property-editor hook: handler lists called newest first, selection passing, the lookup
// root and the lookup of its components, deletion, and leaving the hook.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/PropertyEditorHook.h"
#include "prop_edit_test_classes.h"

namespace {

using TLog = std::vector<std::string>;

// A subscriber with one handler per event; each writes "<name>.<event>" to the log.
class TSubscriber : public TComponent {
  // Each handler writes "<name>.<event>", so the log shows the calling order across subscribers.
  QM_CLASS(TSubscriber, TComponent)
  TSubscriber(const std::string& AName, TLog* ALog) : TComponent(nullptr), FLog(ALog) { SetName(AName); }

  // Adds itself, so one GetSelection call gathers what every handler adds.
  void GetSelection(TPersistentSelectionList& ASelection) {
    Note("GetSelection");
    ASelection.Add(this);
  }
  void SetSelection(const TPersistentSelectionList& ASelection) {
    Note("SetSelection");
    LastSelection = ASelection;
  }
  void ChangeLookupRoot() { Note("ChangeLookupRoot"); }
  void RefreshPropertyValues() { Note("RefreshPropertyValues"); }
  void Modified(TObject*) { Note("Modified"); }
  void Revert(TPersistent*, const TPropInfo*) { Note("Revert"); }
  void PersistentAdded(TPersistent*, bool ASelect) {
    Note(ASelect ? "PersistentAdded(True)" : "PersistentAdded(False)");
  }
  void PersistentDeleting(TPersistent*) { Note("PersistentDeleting"); }
  // Records the object and leaves the caller's reference as it was. The DeletePersistent tests
  // show the hook then neither frees it nor clears it.
  void DeletePersistent(TPersistent*& APersistent) {
    Note("DeletePersistent");
    Deleted = APersistent;
  }
  void ComponentRenamed(TComponent*) { Note("ComponentRenamed"); }

  // Ten events, so one SubscribeAll adds ten handlers; the HandlerCount checks rely on that count.
  void SubscribeAll(TPropertyEditorHook* AHook) {
    AHook->AddHandlerGetSelection({this, &TSubscriber::GetSelection});
    AHook->AddHandlerSetSelection({this, &TSubscriber::SetSelection});
    AHook->AddHandlerChangeLookupRoot({this, &TSubscriber::ChangeLookupRoot});
    AHook->AddHandlerRefreshPropertyValues({this, &TSubscriber::RefreshPropertyValues});
    AHook->AddHandlerModified({this, &TSubscriber::Modified});
    AHook->AddHandlerRevert({this, &TSubscriber::Revert});
    AHook->AddHandlerPersistentAdded({this, &TSubscriber::PersistentAdded});
    AHook->AddHandlerPersistentDeleting({this, &TSubscriber::PersistentDeleting});
    AHook->AddHandlerDeletePersistent({this, &TSubscriber::DeletePersistent});
    AHook->AddHandlerComponentRenamed({this, &TSubscriber::ComponentRenamed});
  }

  TPersistentSelectionList LastSelection;
  TPersistent* Deleted = nullptr;

protected:
  ~TSubscriber() override = default;

private:
  // FLog must outlive the subscriber; the fixture's log is declared before it.
  void Note(const char* AEvent) { FLog->push_back(Name() + "." + AEvent); }
  TLog* FLog;
};
QM_IMPLEMENT_CLASS(TSubscriber)
void TSubscriber::DeclareProperties(TPropertyList&) {}

class Hook : public ::testing::Test {
protected:
  // The fixture keeps ownership through TOwnedPtr; the returned pointer is borrowed.
  TSubscriber* Subscriber(const std::string& AName) {
    subscribers.emplace_back(new TSubscriber(AName, &log));
    return subscribers.back().get();
  }
  // Freed in reverse order: the root (the hook hears of it), the hook, then the subscribers.
  TLog log;
  std::vector<TOwnedPtr<TSubscriber>> subscribers;
  TOwnedPtr<TPropertyEditorHook> hook{new TPropertyEditorHook};
  TOwnedPtr<TDataModule> root{new TDataModule(nullptr)};
};

TEST_F(Hook, EveryEventCallsItsHandlersFromTheNewestToTheFirst) {
  TSubscriber* first = Subscriber("First");
  TSubscriber* second = Subscriber("Second");
  // First subscribes before Second, so newest-first delivery puts Second ahead in every expected
  // pair.
  first->SubscribeAll(hook.get());
  second->SubscribeAll(hook.get());
  auto* shape = MakeNamed<TPeShape>(root.get(), "Shape");
  struct {
    const char* Event;
    std::function<void()> Fire;
  } cases[] = {
      {"GetSelection",
       [&] {
         TPersistentSelectionList l;
         hook->GetSelection(l);
       }},
      {"SetSelection", [&] { hook->SetSelection(TPersistentSelectionList{shape}); }},
      {"ChangeLookupRoot", [&] { hook->SetLookupRoot(hook->LookupRoot() == root.get() ? nullptr : root.get()); }},
      {"RefreshPropertyValues", [&] { hook->RefreshPropertyValues(); }},
      {"Modified", [&] { hook->Modified(shape); }},
      {"Revert", [&] { hook->Revert(shape, TPeShape::StaticClass()->FindProperty("Sides")); }},
      {"PersistentAdded(True)", [&] { hook->PersistentAdded(shape, true); }},
      {"PersistentDeleting", [&] { hook->PersistentDeleting(shape); }},
      {"DeletePersistent",
       [&] {
         TPersistent* p = shape;
         hook->DeletePersistent(p);
       }},
      {"ComponentRenamed", [&] { hook->ComponentRenamed(shape); }},
  };
  for (const auto& c : cases) {
    log.clear();
    c.Fire();
    EXPECT_EQ(log, (TLog{std::string("Second.") + c.Event, std::string("First.") + c.Event}));
  }
}

TEST_F(Hook, SelectOnlyThisChoosesTheLookupRootByTheObject) {
  TSubscriber* editor = Subscriber("Editor");
  hook->AddHandlerSetSelection({editor, &TSubscriber::SetSelection});
  hook->AddHandlerChangeLookupRoot({editor, &TSubscriber::ChangeLookupRoot});
  auto* owned = MakeNamed<TPeShape>(root.get(), "Owned");
  // An ownerless shape, freed by its TOwnedPtr at the end of the test.
  TOwnedPtr<TPeShape> loose(new TPeShape(nullptr));
  // The shape's point is a TPersistent that is not a component.
  TPersistent* point = owned->Origin();
  struct {
    const char* What;
    TPersistent* Object;
    TPersistent* RootBefore;
    TPersistent* RootAfter;
  } cases[] = {
      {"owned component: its owner", owned, nullptr, root.get()},
      {"owned component, root already its owner: unchanged", owned, root.get(), root.get()},
      {"component without owner: itself", loose.get(), root.get(), loose.get()},
      {"no component: itself", point, root.get(), point},
      {"nil: unchanged", nullptr, root.get(), root.get()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    hook->SetLookupRoot(c.RootBefore);
    log.clear();
    hook->SelectOnlyThis(c.Object);
    EXPECT_EQ(hook->LookupRoot(), c.RootAfter);
    TLog expected;
    // ChangeLookupRoot is heard only when the root really changes, and always before SetSelection.
    if (c.RootAfter != c.RootBefore) expected.push_back("Editor.ChangeLookupRoot");
    expected.push_back("Editor.SetSelection");
    EXPECT_EQ(log, expected);
    // Null selects nothing, so the handler receives an empty list.
    EXPECT_TRUE(
        editor->LastSelection.IsEqual(c.Object ? TPersistentSelectionList{c.Object} : TPersistentSelectionList{}));
  }
}

TEST_F(Hook, KeepsNoSelectionOfItsOwn) {
  auto* shape = MakeNamed<TPeShape>(root.get(), "Shape");
  hook->SelectOnlyThis(shape);  // nobody subscribed: leaves no trace
  TPersistentSelectionList asked{shape};
  // The list handed in is emptied even with no handlers, so the shape put in beforehand is gone.
  hook->GetSelection(asked);
  EXPECT_TRUE(asked.IsEmpty());
  TSubscriber* older = Subscriber("Older");
  TSubscriber* newer = Subscriber("Newer");
  hook->AddHandlerGetSelection({older, &TSubscriber::GetSelection});
  hook->AddHandlerGetSelection({newer, &TSubscriber::GetSelection});
  hook->GetSelection(asked);
  // The newest handler adds first, so newer comes before older.
  EXPECT_TRUE(asked.IsEqual(TPersistentSelectionList{newer, older}));
}

TEST_F(Hook, SettingTheSameLookupRootNotifiesNobody) {
  TSubscriber* s = Subscriber("S");
  hook->AddHandlerChangeLookupRoot({s, &TSubscriber::ChangeLookupRoot});
  // The second call passes the same root and notifies nobody.
  hook->SetLookupRoot(root.get());
  hook->SetLookupRoot(root.get());
  EXPECT_EQ(log, (TLog{"S.ChangeLookupRoot"}));
}

TEST_F(Hook, AFreedLookupRootLeavesTheHook) {
  TSubscriber* s = Subscriber("S");
  hook->AddHandlerChangeLookupRoot({s, &TSubscriber::ChangeLookupRoot});
  hook->SetLookupRoot(root.get());
  log.clear();
  // Freeing the root clears the hook's lookup root and notifies, as a change to null would.
  root.reset();
  EXPECT_EQ(hook->LookupRoot(), nullptr);
  EXPECT_EQ(log, (TLog{"S.ChangeLookupRoot"}));
  std::vector<std::string> names;
  hook->GetComponentNames(TComponent::StaticClass(), [&](const std::string& AName) { names.push_back(AName); });
  EXPECT_TRUE(names.empty());
}

TEST_F(Hook, GetComponentNamesListsTheRootsComponentsOfTheClassInOrder) {
  MakeNamed<TPeShape>(root.get(), "ShapeA");
  MakeNamed<TPeOther>(root.get(), "OtherA");
  MakeNamed<TPeCircle>(root.get(), "CircleA");
  // Unnamed components are skipped by GetComponentNames.
  new TPeShape(root.get());  // unnamed: not offered
  MakeNamed<TPeShape>(root.get(), "ShapeB");
  auto names = [&](const TTypeInfo* AType) {
    std::vector<std::string> r;
    hook->GetComponentNames(AType, [&](const std::string& AName) { r.push_back(AName); });
    return r;
  };
  EXPECT_TRUE(names(TPeShape::StaticClass()->TypeInfo()).empty());  // no lookup root yet
  hook->SetLookupRoot(root.get());
  // The class filter includes subclasses, such as CircleA, and names come in the root's creation
  // order.
  EXPECT_EQ(names(TPeShape::StaticClass()->TypeInfo()), (std::vector<std::string>{"ShapeA", "CircleA", "ShapeB"}));
  EXPECT_EQ(names(TPeCircle::StaticClass()->TypeInfo()), (std::vector<std::string>{"CircleA"}));
  EXPECT_EQ(names(TComponent::StaticClass()->TypeInfo()),
            (std::vector<std::string>{"ShapeA", "OtherA", "CircleA", "ShapeB"}));
  // A type that is no class matches no component.
  EXPECT_TRUE(names(TypeInfoInteger()).empty());
  TOwnedPtr<TPePoint> notAComponent(new TPePoint);
  // A lookup root that is not a component gives no names.
  hook->SetLookupRoot(notAComponent.get());
  EXPECT_TRUE(names(TComponent::StaticClass()->TypeInfo()).empty());
}

TEST_F(Hook, GetComponentFindsTheRootsComponentsWhateverTheLetterCase) {
  root->SetName("Doc");
  auto* shape = MakeNamed<TPeShape>(root.get(), "ShapeA");
  EXPECT_EQ(hook->GetComponent("ShapeA"), nullptr);  // no lookup root
  hook->SetLookupRoot(root.get());
  struct {
    const char* Name;
    TComponent* Expected;
  } cases[] = {{"ShapeA", shape},     {"shapea", shape},     {"SHAPEA", shape},
               {"Doc.ShapeA", shape}, {"doc.shapea", shape}, {"Other.ShapeA", nullptr},
               {"Shape", nullptr},    {"", nullptr},         {"Doc", nullptr}};
  for (const auto& c : cases) EXPECT_EQ(hook->GetComponent(c.Name), c.Expected) << c.Name;
}

TEST_F(Hook, DeletePersistentWithoutHandlersFreesTheObjectAndClearsTheReference) {
  auto* shape = MakeNamed<TPeShape>(root.get(), "Shape");
  TPersistent* p = shape;
  hook->DeletePersistent(p);
  // With no handler, the hook frees the object, which removes it from the root, and clears the
  // caller's pointer.
  EXPECT_EQ(p, nullptr);
  EXPECT_EQ(root->ComponentCount(), 0);
  TPeShape* typed = MakeNamed<TPeShape>(root.get(), "Typed");
  // A pointer of the derived type is accepted too and cleared the same way.
  hook->DeletePersistent(typed);
  EXPECT_EQ(typed, nullptr);
  EXPECT_EQ(root->ComponentCount(), 0);
  TPersistent* none = nullptr;
  // A null reference is passed through without effect.
  hook->DeletePersistent(none);  // nothing to delete
}

TEST_F(Hook, DeletePersistentWithAHandlerLeavesTheDeletionToIt) {
  TSubscriber* s = Subscriber("S");
  hook->AddHandlerDeletePersistent({s, &TSubscriber::DeletePersistent});
  auto* shape = MakeNamed<TPeShape>(root.get(), "Shape");
  TPersistent* p = shape;
  hook->DeletePersistent(p);
  EXPECT_EQ(s->Deleted, shape);
  // With a handler, the hook neither frees nor clears: the reference and the component count stay.
  EXPECT_EQ(p, shape);
  EXPECT_EQ(root->ComponentCount(), 1);
}

TEST_F(Hook, RemoveAllHandlersForObjectEmptiesEveryEventOfThatObjectOnly) {
  TSubscriber* leaving = Subscriber("Leaving");
  TSubscriber* staying = Subscriber("Staying");
  staying->SubscribeAll(hook.get());
  leaving->SubscribeAll(hook.get());
  leaving->SubscribeAll(hook.get());  // no duplicate check: twice
  // Two SubscribeAll calls of ten handlers each give 20.
  EXPECT_EQ(hook->HandlerCount(leaving), 20);
  hook->RemoveAllHandlersForObject(leaving);
  EXPECT_EQ(hook->HandlerCount(leaving), 0);
  EXPECT_EQ(hook->HandlerCount(staying), 10);
  // With no argument, HandlerCount counts the handlers of all objects.
  EXPECT_EQ(hook->HandlerCount(), 10);
  hook->RefreshPropertyValues();
  hook->PersistentAdded(root.get(), false);
  EXPECT_EQ(log, (TLog{"Staying.RefreshPropertyValues", "Staying.PersistentAdded(False)"}));
}

TEST_F(Hook, RemoveHandlerTakesOutOneSubscription) {
  TSubscriber* s = Subscriber("S");
  hook->AddHandlerRefreshPropertyValues({s, &TSubscriber::RefreshPropertyValues});
  hook->AddHandlerRefreshPropertyValues({s, &TSubscriber::RefreshPropertyValues});
  // Removal takes out one of the two equal entries, so one call remains.
  hook->RemoveHandlerRefreshPropertyValues({s, &TSubscriber::RefreshPropertyValues});
  hook->RefreshPropertyValues();
  EXPECT_EQ(log, (TLog{"S.RefreshPropertyValues"}));
}

// A subscriber that leaves the hook while an event is being delivered.
class TLeaver : public TSubscriber {
  QM_CLASS(TLeaver, TSubscriber)
  TLeaver(TLog* ALog, TPropertyEditorHook* AHook) : TSubscriber("Leaver", ALog), FHook(AHook) {}
  // Removes every handler of this object, including the one now running.
  void Leave(TComponent*) { FHook->RemoveAllHandlersForObject(this); }

protected:
  ~TLeaver() override = default;

private:
  TPropertyEditorHook* FHook;
};
QM_IMPLEMENT_CLASS(TLeaver)
void TLeaver::DeclareProperties(TPropertyList&) {}

TEST_F(Hook, AHandlerMayLeaveTheHookWhileItIsCalled) {
  TSubscriber* older = Subscriber("Older");
  hook->AddHandlerComponentRenamed({older, &TSubscriber::ComponentRenamed});
  TOwnedPtr<TLeaver> leaver(new TLeaver(&log, hook.get()));
  hook->AddHandlerComponentRenamed({leaver.get(), &TSubscriber::ComponentRenamed});
  // Leave is newest, so it runs first and removes both of the leaver's handlers. The leaver's
  // ComponentRenamed is then skipped, and Older is still called.
  hook->AddHandlerComponentRenamed({leaver.get(), &TLeaver::Leave});
  hook->ComponentRenamed(root.get());
  EXPECT_EQ(log, (TLog{"Older.ComponentRenamed"}));
  EXPECT_EQ(hook->HandlerCount(leaver.get()), 0);
}

// Holds only as long as no test installs a global hook.
TEST(GlobalDesignHook, IsNilUntilTheProgramInstallsAHook) { EXPECT_EQ(GlobalDesignHook, nullptr); }

}  // namespace
