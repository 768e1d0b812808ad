#pragma once
// Which property editor edits which property.
//
// RegisterPropertyEditor(property type, persistent class or nullptr, property name or "",
// editor class or nullptr). A registration applies to a property when its type is the
// registered type (for a class type also a descendant class), the instance's class is the
// registered class or a descendant (any class when nullptr), and the name matches, letter case
// ignored (any name when empty). The most specific registration wins: class and name, then
// name only, then class only, then type only; among equally specific ones the last made.
// Registering the same editor again (same type, class, name and editor) changes nothing, so
// code that registers its editors each time it runs leaves the registry as one run does.
// A registration without an editor class hides the property: no grid shows it.
//
// Without any registration the property's kind decides: TIntegerPropertyEditor,
// TFloatPropertyEditor, TBoolPropertyEditor, TEnumPropertyEditor, TStringPropertyEditor;
// for objects TPersistentPropertyEditor (components), TCollectionPropertyEditor (collections)
// or TClassPropertyEditor (other owned objects). The component name editor is registered for
// TComponent's "Name" from the start.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/PropEdits.h"

class TPersistentSelectionList;

class TPropertyEditorRegistry {
public:
  // A registry holding the built-in registration of the component name editor.
  TPropertyEditorRegistry();

  void Register(const TTypeInfo* APropertyType, TClass APersistentClass, std::string_view APropertyName,
                TPropertyEditorClass AEditorClass);
  // The editor class for APropInfo on an instance of AInstanceClass; nullptr when the property
  // is hidden.
  TPropertyEditorClass GetEditorClass(const TPropInfo* APropInfo, TClass AInstanceClass) const;
  int Count() const { return static_cast<int>(FItems.size()); }

private:
  // Whether that registration was made already (the name's letter case ignored).
  bool Contains(const TTypeInfo* APropertyType, TClass APersistentClass, std::string_view APropertyName,
                TPropertyEditorClass AEditorClass) const;
  struct TRegistration {
    const TTypeInfo* PropertyType;
    TClass PersistentClass;
    std::string PropertyName;
    TPropertyEditorClass EditorClass;
  };
  std::vector<TRegistration> FItems;
};

// The editor class a property's kind gets without any registration.
TPropertyEditorClass DefaultEditorClass(const TPropInfo* APropInfo);

// The program's registry, which the functions below use.
TPropertyEditorRegistry& PropertyEditorRegistry();
void RegisterPropertyEditor(const TTypeInfo* APropertyType, TClass APersistentClass, std::string_view APropertyName,
                            TPropertyEditorClass AEditorClass);
TPropertyEditorClass GetEditorClass(const TPropInfo* APropInfo, TClass AInstanceClass);

// An editor for the property of that name of the edited objects, with the editor class the
// registry gives for the first object's class; nullptr when the objects do not all have the
// property or it is hidden.
std::unique_ptr<TPropertyEditor> CreatePropertyEditor(const TPersistentSelectionList& ASelection,
                                                      std::string_view APropertyName, TPropertyEditorHook* AHook);
// AProc with an editor for every visible published property of the edited objects, in
// declaration order (ancestors' first). With several objects: only the properties all of them
// have (same name and type), none hidden for any of them, whose editor allows a multiple
// selection (paMultiSelect).
void GetPersistentProperties(const TPersistentSelectionList& ASelection, TPropertyEditorHook* AHook,
                             const TGetPropEditProc& AProc);
std::vector<std::unique_ptr<TPropertyEditor>> GetPersistentProperties(const TPersistentSelectionList& ASelection,
                                                                      TPropertyEditorHook* AHook);
