#pragma once
// The property editor of a reference item's Component: its value list holds "(none)" and the
// names of the document's components of the item's list class only, so the drop-down for an
// IFS's map offers transformations and nothing else. Showing the value and accepting a choice
// are the persistent editor's (a name of a component outside the class is refused by the
// item's own write accessor).
#include "platform/PersistentPropEdits.h"

class TComponentReferencePropertyEditor : public TPersistentPropertyEditor {
  QM_PROPERTY_EDITOR(TComponentReferencePropertyEditor, TPersistentPropertyEditor)
  // For a TComponentReferenceItem (the first edited instance): "(none)", then, with a hook,
  // the hook's component names of the item's ComponentClass. Otherwise the inherited list.
  void GetValues(const TGetStrProc& AProc) const override;
};
