/*
 * One process-wide registry maps property type, instance class and property name to an editor
 * class. Lookup scores each applicable registration and falls back to a default chosen by the
 * property's kind. Collect checks that every selected object declares the property with the same
 * type and an editor, which is what makes one editor able to serve a multiple selection.
 */
#include "platform/PropEditRegistry.h"

#include "platform/PersistentPropEdits.h"
#include "platform/PersistentSelectionList.h"
#include "platform/PropEditors.h"
#include "platform/Strings.h"
#include "platform/TypeInfo.h"

TPropertyEditorRegistry::TPropertyEditorRegistry() {
  // The built-in entry: string properties named "Name" on TComponent and descendants get the
  // rename-aware editor.
  Register(TypeInfoString(), TComponent::StaticClass(), "Name", TComponentNamePropertyEditor::EditorClass());
}

void TPropertyEditorRegistry::Register(const TTypeInfo* APropertyType, TClass APersistentClass,
                                       std::string_view APropertyName, TPropertyEditorClass AEditorClass) {
  // A null type is silently ignored, and an identical registration is not stored twice.
  if (!APropertyType || Contains(APropertyType, APersistentClass, APropertyName, AEditorClass)) return;
  FItems.push_back({APropertyType, APersistentClass, std::string(APropertyName), AEditorClass});
}

bool TPropertyEditorRegistry::Contains(const TTypeInfo* APropertyType, TClass APersistentClass,
                                       std::string_view APropertyName, TPropertyEditorClass AEditorClass) const {
  for (const TRegistration& r : FItems)
    if (r.PropertyType == APropertyType && r.PersistentClass == APersistentClass && r.EditorClass == AEditorClass &&
        SameText(r.PropertyName, APropertyName))
      return true;
  return false;
}

namespace {

bool TypeMatches(const TTypeInfo* ARegistered, const TTypeInfo* AActual) {
  if (ARegistered == AActual) return true;
  // For class types a registration also covers descendants: one made for TPersistent matches a
  // property typed TCollection, provided both type infos carry a class.
  return ARegistered->Kind == TTypeKind::tkClass && AActual->Kind == TTypeKind::tkClass && ARegistered->ClassType &&
         AActual->ClassType && AActual->ClassType->InheritsFrom(ARegistered->ClassType);
}

}  // namespace

TPropertyEditorClass TPropertyEditorRegistry::GetEditorClass(const TPropInfo* APropInfo, TClass AInstanceClass) const {
  const TRegistration* best = nullptr;
  int bestRank = -1;
  for (const TRegistration& r : FItems) {
    if (!TypeMatches(r.PropertyType, APropInfo->PropType)) continue;
    // A class-bound registration never applies when the instance class is null.
    if (r.PersistentClass && !(AInstanceClass && AInstanceClass->InheritsFrom(r.PersistentClass))) continue;
    if (!r.PropertyName.empty() && !SameText(r.PropertyName, APropInfo->Name)) continue;
    // Class and name 3, name only 2, class only 1, type only 0.
    const int rank = (r.PropertyName.empty() ? 0 : 2) + (r.PersistentClass ? 1 : 0);
    // Using >= lets the later registration win a tie. A type-and-name registration (rank 2) still
    // beats a later class-only one (rank 1).
    if (rank >= bestRank) {
      best = &r;
      bestRank = rank;
    }
  }
  // The winning entry's editor class may be nullptr, which callers treat as hidden; the kind
  // default is used only when no registration applies at all.
  if (best) return best->EditorClass;
  return DefaultEditorClass(APropInfo);
}

TPropertyEditorClass DefaultEditorClass(const TPropInfo* APropInfo) {
  switch (APropInfo->Kind()) {
    case TTypeKind::tkInteger:
      return TIntegerPropertyEditor::EditorClass();
    case TTypeKind::tkFloat:
      return TFloatPropertyEditor::EditorClass();
    case TTypeKind::tkBool:
      return TBoolPropertyEditor::EditorClass();
    case TTypeKind::tkEnumeration:
      return TEnumPropertyEditor::EditorClass();
    case TTypeKind::tkString:
      return TStringPropertyEditor::EditorClass();
    case TTypeKind::tkClass:
      // Collections are tested before component references, so a property that is both gets the
      // collection editor.
      if (APropInfo->IsCollection()) return TCollectionPropertyEditor::EditorClass();
      if (APropInfo->IsComponentReference()) return TPersistentPropertyEditor::EditorClass();
      return TClassPropertyEditor::EditorClass();
  }
  // Kinds outside the switch fall back to the base editor class.
  return TPropertyEditor::EditorClass();
}

TPropertyEditorRegistry& PropertyEditorRegistry() {
  // Created on first use, so registrations made before any lookup are seen by every later call.
  static TPropertyEditorRegistry registry;
  return registry;
}

void RegisterPropertyEditor(const TTypeInfo* APropertyType, TClass APersistentClass, std::string_view APropertyName,
                            TPropertyEditorClass AEditorClass) {
  PropertyEditorRegistry().Register(APropertyType, APersistentClass, APropertyName, AEditorClass);
}

TPropertyEditorClass GetEditorClass(const TPropInfo* APropInfo, TClass AInstanceClass) {
  return PropertyEditorRegistry().GetEditorClass(APropInfo, AInstanceClass);
}

namespace {

// The instances with their own description of the property named like AProp, when all have it
// with AProp's type and it is visible for each; the editor class for the first; nullptr else.
TPropertyEditorClass Collect(const TPersistentSelectionList& ASelection, const TPropInfo* AProp, TInstPropList& AOut) {
  TPropertyEditorClass editor = nullptr;
  for (TPersistent* instance : ASelection.List()) {
    TClass cls = instance->ClassType();
    const TPropInfo* own = cls->FindProperty(AProp->Name);
    // The type must be the identical type info. A same-named property of another type drops the
    // property for the whole selection.
    if (!own || own->PropType != AProp->PropType) return nullptr;
    TPropertyEditorClass e = GetEditorClass(own, cls);
    // Hidden for any one instance means hidden for the selection.
    if (!e) return nullptr;
    if (!editor) editor = e;
    // On an early nullptr return AOut is left partly filled; both callers then discard it.
    AOut.push_back({instance, own});
  }
  return editor;
}

}  // namespace

std::unique_ptr<TPropertyEditor> CreatePropertyEditor(const TPersistentSelectionList& ASelection,
                                                      std::string_view APropertyName, TPropertyEditorHook* AHook) {
  if (ASelection.IsEmpty()) return nullptr;
  // The property is found on the first object's class, then checked against every object by
  // Collect.
  const TPropInfo* prop = ASelection.First()->ClassType()->FindProperty(APropertyName);
  if (!prop) return nullptr;
  TInstPropList props;
  TPropertyEditorClass editor = Collect(ASelection, prop, props);
  return editor ? editor->Create(AHook, std::move(props)) : nullptr;
}

void GetPersistentProperties(const TPersistentSelectionList& ASelection, TPropertyEditorHook* AHook,
                             const TGetPropEditProc& AProc) {
  if (ASelection.IsEmpty()) return;
  for (const TPropInfo* prop : ASelection.First()->ClassType()->Properties()) {
    TInstPropList props;
    TPropertyEditorClass editor = Collect(ASelection, prop, props);
    if (!editor) continue;
    std::unique_ptr<TPropertyEditor> e = editor->Create(AHook, std::move(props));
    // The editor is built before the check because only its attributes decide multiple-selection
    // support; for instance the component name editor clears paMultiSelect, so Name is not offered
    // for two components.
    if (ASelection.Count() > 1 && !e->HasAttribute(paMultiSelect)) continue;
    AProc(std::move(e));
  }
}

std::vector<std::unique_ptr<TPropertyEditor>> GetPersistentProperties(const TPersistentSelectionList& ASelection,
                                                                      TPropertyEditorHook* AHook) {
  std::vector<std::unique_ptr<TPropertyEditor>> r;
  // Collects the callback's editors in the order the properties are visited.
  GetPersistentProperties(ASelection, AHook,
                          [&](std::unique_ptr<TPropertyEditor> AEditor) { r.push_back(std::move(AEditor)); });
  return r;
}
