/*
 * Builds the value list for a reference item's Component property: "(none)", then the hook's
 * component names of the item's class; any other instance gets the inherited list.
 */
#include "engine/ComponentReferencePropertyEditor.h"

#include "engine/ComponentReferences.h"

QM_IMPLEMENT_PROPERTY_EDITOR(TComponentReferencePropertyEditor)

void TComponentReferencePropertyEditor::GetValues(const TGetStrProc& AProc) const {
  auto* item = PropCount() > 0 ? dynamic_cast<TComponentReferenceItem*>(GetInstance(0)) : nullptr;
  if (!item) {
    Inherited::GetValues(AProc);
    return;
  }
  AProc(SPropNone);
  if (PropertyHook()) PropertyHook()->GetComponentNames(item->ComponentClass()->TypeInfo(), AProc);
}
