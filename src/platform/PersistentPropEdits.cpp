/*
 * The object-typed editors read the property's object through GetObjectValueAt and hand a
 * selection of such objects to GetPersistentProperties, which gives one editor per shared
 * published property. The reference editor turns text into a component through the property hook
 * and writes it to every instance. The collection editor reads only the first instance's
 * collection and makes one item editor per item, each bound to the item itself with no property
 * description. Item operations go through the collection and then report Modified.
 */
#include "platform/PersistentPropEdits.h"

#include "platform/Collection.h"
#include "platform/Component.h"
#include "platform/Exceptions.h"
#include "platform/Format.h"
#include "platform/PropEditRegistry.h"
#include "platform/TypeInfo.h"

QM_IMPLEMENT_PROPERTY_EDITOR(TClassPropertyEditor)
QM_IMPLEMENT_PROPERTY_EDITOR(TPersistentPropertyEditor)
QM_IMPLEMENT_PROPERTY_EDITOR(TCollectionPropertyEditor)
QM_IMPLEMENT_PROPERTY_EDITOR(TCollectionItemPropertyEditor)

TPropertyAttributes TClassPropertyEditor::GetAttributes() const { return paMultiSelect | paSubProperties | paReadOnly; }

std::string TClassPropertyEditor::GetValueAt(int AIndex) const {
  TObject* o = GetObjectValueAt(AIndex);
  // A nil object shows the declared property type's name, so both cases read "(name)".
  return "(" + (o ? o->ClassName() : GetPropType()->Name) + ")";
}

void TClassPropertyEditor::GetProperties(const TGetPropEditProc& AProc) const {
  TPersistentSelectionList objects;
  for (int i = 0; i < PropCount(); ++i) {
    auto* o = dynamic_cast<TPersistent*>(GetObjectValueAt(i));
    if (!o) return;  // an instance without the object: no sub-properties to edit together
    objects.Add(o);
  }
  // The sub-properties are only those every selected object shares; with several objects, editors
  // lacking paMultiSelect are dropped there.
  GetPersistentProperties(objects, PropertyHook(), AProc);
}

TPropertyAttributes TPersistentPropertyEditor::GetAttributes() const {
  return Inherited::GetAttributes() | paValueList;
}

std::string TPersistentPropertyEditor::GetValueAt(int AIndex) const {
  TObject* o = GetObjectValueAt(AIndex);
  // Checked in this order because a component is also persistent: components show their Name,
  // other persistent objects their name path, anything else its class name.
  if (!o) return SPropNone;
  if (auto* c = dynamic_cast<TComponent*>(o)) return c->Name();
  if (auto* p = dynamic_cast<TPersistent*>(o)) return p->GetNamePath();
  return o->ClassName();
}

bool TPersistentPropertyEditor::AllEqual() const {
  // Compares object identity, not text, so two distinct objects with equal names still count as
  // different.
  for (int i = 1; i < PropCount(); ++i)
    if (GetObjectValueAt(i) != GetObjectValueAt(0)) return false;
  return true;
}

void TPersistentPropertyEditor::SetValue(const std::string& ANewValue) {
  CheckWritable();
  // Re-accepting the displayed text writes nothing and reports no change, but only when every
  // instance refers to the same object; mixed instances are always written.
  if (AllEqual() && ANewValue == GetValueAt(0)) return;
  TComponent* found = nullptr;
  // An empty text or the none text leaves found as nullptr, so nil is written.
  if (!ANewValue.empty() && ANewValue != SPropNone) {
    if (PropertyHook()) found = PropertyHook()->GetComponent(ANewValue);
    if (!found) throw EPropertyError(SInvalidPropertyValue);
    // The component must fit each instance's declared property class; one misfit refuses the whole
    // write before any instance changes.
    for (int i = 0; i < PropCount(); ++i)
      if (!found->InheritsFrom(GetPropInfo(i)->PropClass())) throw EPropertyError(SInvalidPropertyValue);
  }
  SetObjectValue(found);
  Modified();
}

void TPersistentPropertyEditor::GetValues(const TGetStrProc& AProc) const {
  AProc(SPropNone);
  if (PropertyHook()) PropertyHook()->GetComponentNames(GetPropType(), AProc);
}

TPropertyAttributes TCollectionPropertyEditor::GetAttributes() const {
  return paSubProperties | paReadOnly | paVolatileSubProperties;
}

TCollection* TCollectionPropertyEditor::GetCollection() const {
  // Only the first instance's collection is edited; a property whose object is not a collection
  // yields nullptr.
  return PropCount() > 0 ? dynamic_cast<TCollection*>(GetObjectValueAt(0)) : nullptr;
}

void TCollectionPropertyEditor::GetProperties(const TGetPropEditProc& AProc) const {
  TCollection* c = GetCollection();
  if (!c) return;
  // Item editors are made afresh on every call, so after an add, delete or move the grid's rebuild
  // reflects the new order and count.
  for (int i = 0; i < c->Count(); ++i)
    AProc(TCollectionItemPropertyEditor::EditorClass()->Create(PropertyHook(), {{c->Items(i), nullptr}}));
}

TCollectionItem* TCollectionPropertyEditor::AddItem() {
  TCollection* c = GetCollection();
  if (!c) throw EPropertyError("No collection to edit");
  TCollectionItem* item = c->Add();
  Modified();
  return item;
}

void TCollectionPropertyEditor::DeleteItem(int AIndex) {
  TCollection* c = GetCollection();
  if (!c) throw EPropertyError("No collection to edit");
  c->Delete(AIndex);
  Modified();
}

void TCollectionPropertyEditor::MoveItem(int AFromIndex, int AToIndex) {
  TCollection* c = GetCollection();
  if (!c) throw EPropertyError("No collection to edit");
  TCollectionItem* item = c->Items(AFromIndex);
  // The destination is checked explicitly. Moving an item onto its own index afterwards is a no-op
  // with no Modified.
  if (AToIndex < 0 || AToIndex >= c->Count()) ListIndexError(AToIndex);
  if (AFromIndex == AToIndex) return;
  item->SetIndex(AToIndex);
  Modified();
}

TCollectionItem* TCollectionItemPropertyEditor::GetItem() const {
  // Uses GetInstance rather than GetObjectValueAt because item editors are created with the item
  // as instance and no property description.
  return PropCount() > 0 ? dynamic_cast<TCollectionItem*>(GetInstance(0)) : nullptr;
}

std::string TCollectionItemPropertyEditor::GetName() const {
  TCollectionItem* item = GetItem();
  // The name follows the item's current index, so the third item is "2" and is renamed when items
  // move.
  return item ? IntToStr(item->Index()) : std::string();
}

TPropertyAttributes TCollectionItemPropertyEditor::GetAttributes() const { return paSubProperties | paReadOnly; }

std::string TCollectionItemPropertyEditor::GetValueAt(int) const {
  TCollectionItem* item = GetItem();
  return item ? item->DisplayName() : std::string();
}

void TCollectionItemPropertyEditor::GetProperties(const TGetPropEditProc& AProc) const {
  if (TCollectionItem* item = GetItem()) GetPersistentProperties(TPersistentSelectionList{item}, PropertyHook(), AProc);
}
