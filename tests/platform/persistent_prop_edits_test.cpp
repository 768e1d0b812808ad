// The editors of object-typed properties: component references, owned objects with
// sub-properties, collections and their items.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Exceptions.h"
#include "platform/PersistentPropEdits.h"
#include "platform/PropEditors.h"
#include "prop_edit_test_support.h"

namespace {

using TLog = std::vector<std::string>;
using TNames = std::vector<std::string>;

// The guard is declared before doc, so doc is destroyed first.
class ObjectEditors : public ::testing::Test {
protected:
  TRegistrationGuard guard;
  TPeDocument doc;
};

// Collects editor names in order, so a whole list can be compared in one expectation.
std::vector<std::string> NamesOf(const std::vector<std::unique_ptr<TPropertyEditor>>& AEditors) {
  std::vector<std::string> r;
  for (const auto& e : AEditors) r.push_back(e->GetName());
  return r;
}

// Once the persistent editor is registered for the TComponent type, Partner uses it. Its value
// list is "(none)" followed by the hook's components in the hook's order, and it is not sorted.
// Without a hook, only "(none)" is offered.
TEST_F(ObjectEditors, ReferenceOffersNoneThenTheRootsComponentsOfThePropertysClass) {
  // The registration the main window makes for every component-typed property.
  RegisterPropertyEditor(TComponent::StaticClass()->TypeInfo(), nullptr, "", TPersistentPropertyEditor::EditorClass());
  auto e = CreatePropertyEditor({doc.ShapeA}, "Partner", doc.Hook);
  ASSERT_EQ(e->ClassType(), TPersistentPropertyEditor::EditorClass());
  EXPECT_TRUE(e->HasAttribute(paValueList));
  EXPECT_FALSE(e->HasAttribute(paSortList));
  EXPECT_FALSE(e->HasAttribute(paReadOnly));
  // OtherA is missing here but appears in the item's Component list further down.
  EXPECT_EQ(e->ValueList(), (TNames{"(none)", "ShapeA", "CircleB", "ShapeC", "Forbidden"}));
  EXPECT_EQ(e->GetValue(), "(none)");
  auto withoutHook = CreatePropertyEditor({doc.ShapeA}, "Partner", nullptr);
  EXPECT_EQ(withoutHook->ValueList(), (TNames{"(none)"}));
}

// Names match whatever their letter case. Both "" and "(none)" clear the reference, and a
// root-qualified name such as "Doc.ShapeC" also resolves. The last accepted text sets ShapeC,
// which is why GetValue then reports "ShapeC".
TEST_F(ObjectEditors, ReferenceAcceptsNamesOfTheRightClassAndNone) {
  auto e = CreatePropertyEditor({doc.ShapeA}, "Partner", doc.Hook);
  struct {
    const char* Text;
    TPeShape* Expected;
  } accepted[] = {{"ShapeC", doc.ShapeC}, {"circleb", doc.CircleB},  {"(none)", nullptr}, {"ShapeA", doc.ShapeA},
                  {"", nullptr},          {"Doc.ShapeC", doc.ShapeC}};
  for (const auto& c : accepted) {
    e->SetValue(c.Text);
    EXPECT_EQ(doc.ShapeA->Partner(), c.Expected) << c.Text;
  }
  EXPECT_EQ(e->GetValue(), "ShapeC");
  struct {
    const char* Text;
    const char* Message;
  } refused[] = {{"Unknown", "Invalid property value"},
                 {"OtherA", "Invalid property value"},  // no shape
                 {"Doc", "Invalid property value"},     // the root is none of its own components
                 {"Forbidden", "Forbidden partner"}};   // the write accessor's own refusal
  // Each refused text throws an Exception with the listed message. Partner stays ShapeC, and
  // nothing reaches the recorder: no Modified and no refresh.
  for (const auto& c : refused) {
    doc.Recorder->Log.clear();
    try {
      e->SetValue(c.Text);
      ADD_FAILURE() << c.Text;
    } catch (const Exception& x) {
      EXPECT_EQ(x.Message(), c.Message);
    }
    EXPECT_EQ(doc.ShapeA->Partner(), doc.ShapeC);
    EXPECT_TRUE(doc.Recorder->Log.empty());
  }
}

// Text equal to the current value writes nothing and notifies nothing. A real change logs Modified
// for the edited object, then RefreshPropertyValues.
TEST_F(ObjectEditors, ReferenceTheSameTextAsTheCurrentValueChangesNothing) {
  auto e = CreatePropertyEditor({doc.ShapeA}, "Partner", doc.Hook);
  e->SetValue("(none)");
  EXPECT_TRUE(doc.Recorder->Log.empty());
  e->SetValue("ShapeC");
  EXPECT_EQ(doc.Recorder->Log, (TLog{"Modified(ShapeA)", "RefreshPropertyValues"}));
  doc.Recorder->Log.clear();
  e->SetValue("ShapeC");
  EXPECT_TRUE(doc.Recorder->Log.empty());
}

// Both objects start with no partner, so the shared value shows "(none)". A single SetValue then
// writes every instance.
TEST_F(ObjectEditors, ReferenceWritesEveryEditedObject) {
  auto e = CreatePropertyEditor({doc.ShapeA, doc.CircleB}, "Partner", doc.Hook);
  EXPECT_EQ(e->GetValue(), "(none)");
  e->SetValue("ShapeC");
  EXPECT_EQ(doc.ShapeA->Partner(), doc.ShapeC);
  EXPECT_EQ(doc.CircleB->Partner(), doc.ShapeC);
}

// Unlike Partner's list, the item's Component list includes OtherA. Choosing OtherA passes the
// name lookup, but the item's own setter throws the restriction message and CircleB stays in
// place.
TEST_F(ObjectEditors, AnItemsReferenceRefusedByItsOwnRestrictionKeepsItsValue) {
  auto* item = static_cast<TPeItem*>(doc.ShapeA->Items()->Add());
  auto e = CreatePropertyEditor({item}, "Component", doc.Hook);
  EXPECT_EQ(e->ValueList(), (TNames{"(none)", "ShapeA", "OtherA", "CircleB", "ShapeC", "Forbidden"}));
  e->SetValue("CircleB");
  EXPECT_EQ(item->Component(), doc.CircleB);
  try {
    e->SetValue("OtherA");
    FAIL();
  } catch (const Exception& x) {
    EXPECT_EQ(x.Message(), "Cannot assign a TPeOther because the Component reference is restricted to TPeShape");
  }
  EXPECT_EQ(item->Component(), doc.CircleB);
}

// An owned object shows its class name in parentheses and is read-only itself; it is edited
// through X, Y and Z. Those sub-properties work on the owned TPePoint, so writing Y logs
// Modified(TPePoint), not ShapeA.
TEST_F(ObjectEditors, AnOwnedObjectIsEditedThroughItsSubProperties) {
  auto e = CreatePropertyEditor({doc.ShapeA}, "Origin", doc.Hook);
  EXPECT_EQ(e->ClassType(), TClassPropertyEditor::EditorClass());
  EXPECT_EQ(e->GetValue(), "(TPePoint)");
  EXPECT_TRUE(e->HasAttribute(paSubProperties));
  EXPECT_TRUE(e->HasAttribute(paReadOnly));
  auto subs = e->SubProperties();
  EXPECT_EQ(NamesOf(subs), (TNames{"X", "Y", "Z"}));
  EXPECT_EQ(subs[1]->GetInstance(0), doc.ShapeA->Origin());
  subs[1]->SetValue("2.5");
  EXPECT_EQ(doc.ShapeA->Origin()->FY, 2.5f);
  EXPECT_EQ(doc.Recorder->Log, (TLog{"Modified(TPePoint)", "RefreshPropertyValues"}));
}

// The sub-property editors cover the owned objects of every selected instance, so one write to X
// sets FX to -1 in both.
TEST_F(ObjectEditors, OwnedObjectsOfSeveralInstancesAreEditedTogether) {
  auto e = CreatePropertyEditor({doc.ShapeA, doc.ShapeC}, "Origin", doc.Hook);
  auto subs = e->SubProperties();
  ASSERT_EQ(subs.size(), 3u);
  subs[0]->SetValue("-1");
  EXPECT_EQ(doc.ShapeA->Origin()->FX, -1.0f);
  EXPECT_EQ(doc.ShapeC->Origin()->FX, -1.0f);
}

// SetUp builds three items, with only the middle one referencing ShapeC, and then creates the
// Items editor. If the dynamic_cast fails, ASSERT_NE stops the test before its body runs.
class CollectionEditor : public ObjectEditors {
protected:
  void SetUp() override {
    items = doc.ShapeA->Items();
    items->Add();
    static_cast<TPeItem*>(items->Add())->SetComponent(doc.ShapeC);
    items->Add();
    editor = CreatePropertyEditor({doc.ShapeA}, "Items", doc.Hook);
    collection = dynamic_cast<TCollectionPropertyEditor*>(editor.get());
    ASSERT_NE(collection, nullptr);
  }
  // SubProperties is fetched again on every call, so each row of "index=value" reflects the
  // collection as it is now.
  TNames ItemRows() {
    TNames r;
    for (const auto& sub : editor->SubProperties()) r.push_back(sub->GetName() + "=" + sub->GetValue());
    return r;
  }
  TCollection* items = nullptr;
  std::unique_ptr<TPropertyEditor> editor;
  TCollectionPropertyEditor* collection = nullptr;
};

// An item's row shows its Component's name when one is set, and TPeItem otherwise. Each item
// editor's instance is the item at that index.
TEST_F(CollectionEditor, ShowsOneSubPropertyPerItemByIndexWithItsDisplayName) {
  EXPECT_EQ(editor->GetValue(), "(TOwnedCollection)");
  EXPECT_EQ(editor->GetAttributes(), paSubProperties | paReadOnly | paVolatileSubProperties);
  EXPECT_EQ(collection->GetCollection(), items);
  EXPECT_EQ(ItemRows(), (TNames{"0=TPeItem", "1=ShapeC", "2=TPeItem"}));
  auto subs = editor->SubProperties();
  EXPECT_EQ(subs[1]->ClassType(), TCollectionItemPropertyEditor::EditorClass());
  EXPECT_TRUE(subs[1]->HasAttribute(paSubProperties));
  EXPECT_EQ(subs[1]->GetInstance(0), items->Items(1));
}

// Writing an item's reference logs Modified for the item, not for ShapeA, and the row then shows
// the new name.
TEST_F(CollectionEditor, AnItemsSubPropertiesEditItsReference) {
  auto subs = editor->SubProperties();
  auto itemProps = subs[0]->SubProperties();
  ASSERT_EQ(NamesOf(itemProps), (TNames{"Component"}));
  EXPECT_EQ(itemProps[0]->GetValue(), "(none)");
  itemProps[0]->SetValue("ShapeA");
  EXPECT_EQ(static_cast<TPeItem*>(items->Items(0))->Component(), doc.ShapeA);
  EXPECT_EQ(doc.Recorder->Log, (TLog{"Modified(TPeItem)", "RefreshPropertyValues"}));
  EXPECT_EQ(ItemRows(), (TNames{"0=ShapeA", "1=ShapeC", "2=TPeItem"}));
}

// AddItem appends a TPeItem at index 3 and logs Modified for ShapeA, which owns the collection.
// After the delete, valid indices are 0 to 2, so index 3 and index -1 throw EListError without
// changing the count or logging anything.
TEST_F(CollectionEditor, AddDeleteAndMoveItems) {
  TCollectionItem* added = collection->AddItem();
  EXPECT_EQ(items->Count(), 4);
  EXPECT_EQ(items->Items(3), added);
  EXPECT_EQ(added->ClassType(), TPeItem::StaticClass());
  EXPECT_EQ(doc.Recorder->Log, (TLog{"Modified(ShapeA)", "RefreshPropertyValues"}));
  collection->MoveItem(1, 0);
  EXPECT_EQ(ItemRows(), (TNames{"0=ShapeC", "1=TPeItem", "2=TPeItem", "3=TPeItem"}));
  collection->DeleteItem(0);
  EXPECT_EQ(ItemRows(), (TNames{"0=TPeItem", "1=TPeItem", "2=TPeItem"}));
  doc.Recorder->Log.clear();
  EXPECT_THROW(collection->DeleteItem(3), EListError);
  EXPECT_THROW(collection->MoveItem(0, 3), EListError);
  EXPECT_THROW(collection->MoveItem(-1, 0), EListError);
  EXPECT_EQ(items->Count(), 3);
  EXPECT_TRUE(doc.Recorder->Log.empty());
}

// Without paMultiSelect, selecting two objects leaves Items out of the list altogether.
TEST_F(CollectionEditor, IsNotOfferedForSeveralObjects) {
  EXPECT_FALSE(editor->HasAttribute(paMultiSelect));
  for (const auto& e : GetPersistentProperties({doc.ShapeA, doc.ShapeC}, doc.Hook)) EXPECT_NE(e->GetName(), "Items");
}

}  // namespace
