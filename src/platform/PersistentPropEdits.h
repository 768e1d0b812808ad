#pragma once
// The property editors of object-typed properties: owned persistent objects with
// sub-properties, references to components, collections and their items.
#include "platform/PropEdits.h"

class TCollection;
class TCollectionItem;

// An owned persistent object (coordinates and the like): shown as "(<class name>)", edited
// through the editors of its own published properties.
class TClassPropertyEditor : public TPropertyEditor {
  QM_PROPERTY_EDITOR(TClassPropertyEditor, TPropertyEditor)
  TPropertyAttributes GetAttributes() const override;
  std::string GetValueAt(int AIndex) const override;
  void GetProperties(const TGetPropEditProc& AProc) const override;
};

// A reference to a persistent object (in practice a component) of the property's class.
// Value text: the component's Name, "(none)" for nil. Value list: "(none)", then the names of
// the lookup root's components of the property's class in the root's order (through the
// hook's GetComponentNames). Accepting a text: the current text changes nothing; an empty text
// or "(none)" writes nil; any other text is looked up through the hook's GetComponent and
// refused with "Invalid property value" when it names no component of the property's class;
// the component is then written through the write accessor of every instance, whose own
// refusal propagates.
class TPersistentPropertyEditor : public TPropertyEditor {
  QM_PROPERTY_EDITOR(TPersistentPropertyEditor, TPropertyEditor)
  TPropertyAttributes GetAttributes() const override;
  std::string GetValueAt(int AIndex) const override;
  bool AllEqual() const override;
  void SetValue(const std::string& ANewValue) override;
  void GetValues(const TGetStrProc& AProc) const override;
};

// A collection (of the first instance): "(<class name>)", one sub-property per item, and the
// item operations a grid calls. Every operation reports the change through the hook; the grid
// then rebuilds the collection's sub-properties (paVolatileSubProperties).
class TCollectionPropertyEditor : public TClassPropertyEditor {
  QM_PROPERTY_EDITOR(TCollectionPropertyEditor, TClassPropertyEditor)
  TPropertyAttributes GetAttributes() const override;
  // One TCollectionItemPropertyEditor per item, in order.
  void GetProperties(const TGetPropEditProc& AProc) const override;

  TCollection* GetCollection() const;
  // A new item at the end, made by the collection's item class.
  TCollectionItem* AddItem();
  // Frees the item at AIndex; "List index (%d) out of bounds" outside the list.
  void DeleteItem(int AIndex);
  // Moves the item at AFromIndex to AToIndex; both must lie inside the list.
  void MoveItem(int AFromIndex, int AToIndex);
};

// One item of a collection (instance: the item, no property): named by its index ("0", "1",
// ...), showing the item's display name, with the item's published properties as
// sub-properties.
class TCollectionItemPropertyEditor : public TPropertyEditor {
  QM_PROPERTY_EDITOR(TCollectionItemPropertyEditor, TPropertyEditor)
  TCollectionItem* GetItem() const;
  std::string GetName() const override;
  TPropertyAttributes GetAttributes() const override;
  std::string GetValueAt(int AIndex) const override;
  void GetProperties(const TGetPropEditProc& AProc) const override;
};
