#include "platform/PropEditRegistry.h"

#include "platform/PersistentPropEdits.h"
#include "platform/PersistentSelectionList.h"
#include "platform/PropEditors.h"
#include "platform/Strings.h"
#include "platform/TypeInfo.h"

TPropertyEditorRegistry::TPropertyEditorRegistry() {
  Register(TypeInfoString(), TComponent::StaticClass(), "Name", TComponentNamePropertyEditor::EditorClass());
}

void TPropertyEditorRegistry::Register(const TTypeInfo* PropertyType, TClass PersistentClass,
                                       std::string_view PropertyName, TPropertyEditorClass EditorClass) {
  if (!PropertyType || Contains(PropertyType, PersistentClass, PropertyName, EditorClass)) return;
  FItems.push_back({PropertyType, PersistentClass, std::string(PropertyName), EditorClass});
}

bool TPropertyEditorRegistry::Contains(const TTypeInfo* PropertyType, TClass PersistentClass,
                                       std::string_view PropertyName, TPropertyEditorClass EditorClass) const {
  for (const TRegistration& r : FItems)
    if (r.PropertyType == PropertyType && r.PersistentClass == PersistentClass && r.EditorClass == EditorClass &&
        SameText(r.PropertyName, PropertyName))
      return true;
  return false;
}

namespace {

bool TypeMatches(const TTypeInfo* Registered, const TTypeInfo* Actual) {
  if (Registered == Actual) return true;
  return Registered->Kind == TTypeKind::tkClass && Actual->Kind == TTypeKind::tkClass && Registered->ClassType &&
         Actual->ClassType && Actual->ClassType->InheritsFrom(Registered->ClassType);
}

}  // namespace

TPropertyEditorClass TPropertyEditorRegistry::GetEditorClass(const TPropInfo* PropInfo, TClass InstanceClass) const {
  const TRegistration* best = nullptr;
  int bestRank = -1;
  for (const TRegistration& r : FItems) {
    if (!TypeMatches(r.PropertyType, PropInfo->PropType)) continue;
    if (r.PersistentClass && !(InstanceClass && InstanceClass->InheritsFrom(r.PersistentClass))) continue;
    if (!r.PropertyName.empty() && !SameText(r.PropertyName, PropInfo->Name)) continue;
    // Class and name 3, name only 2, class only 1, type only 0.
    const int rank = (r.PropertyName.empty() ? 0 : 2) + (r.PersistentClass ? 1 : 0);
    if (rank >= bestRank) {
      best = &r;
      bestRank = rank;
    }
  }
  if (best) return best->EditorClass;
  return DefaultEditorClass(PropInfo);
}

TPropertyEditorClass DefaultEditorClass(const TPropInfo* PropInfo) {
  switch (PropInfo->Kind()) {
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
      if (PropInfo->IsCollection()) return TCollectionPropertyEditor::EditorClass();
      if (PropInfo->IsComponentReference()) return TPersistentPropertyEditor::EditorClass();
      return TClassPropertyEditor::EditorClass();
  }
  return TPropertyEditor::EditorClass();
}

TPropertyEditorRegistry& PropertyEditorRegistry() {
  static TPropertyEditorRegistry registry;
  return registry;
}

void RegisterPropertyEditor(const TTypeInfo* PropertyType, TClass PersistentClass, std::string_view PropertyName,
                            TPropertyEditorClass EditorClass) {
  PropertyEditorRegistry().Register(PropertyType, PersistentClass, PropertyName, EditorClass);
}

TPropertyEditorClass GetEditorClass(const TPropInfo* PropInfo, TClass InstanceClass) {
  return PropertyEditorRegistry().GetEditorClass(PropInfo, InstanceClass);
}

namespace {

// The instances with their own description of the property named like Prop, when all have it
// with Prop's type and it is visible for each; the editor class for the first; nullptr else.
TPropertyEditorClass Collect(const TPersistentSelectionList& Selection, const TPropInfo* Prop, TInstPropList& Out) {
  TPropertyEditorClass editor = nullptr;
  for (TPersistent* instance : Selection.List()) {
    TClass cls = instance->ClassType();
    const TPropInfo* own = cls->FindProperty(Prop->Name);
    if (!own || own->PropType != Prop->PropType) return nullptr;
    TPropertyEditorClass e = GetEditorClass(own, cls);
    if (!e) return nullptr;
    if (!editor) editor = e;
    Out.push_back({instance, own});
  }
  return editor;
}

}  // namespace

std::unique_ptr<TPropertyEditor> CreatePropertyEditor(const TPersistentSelectionList& Selection,
                                                      std::string_view PropertyName, TPropertyEditorHook* Hook) {
  if (Selection.IsEmpty()) return nullptr;
  const TPropInfo* prop = Selection.First()->ClassType()->FindProperty(PropertyName);
  if (!prop) return nullptr;
  TInstPropList props;
  TPropertyEditorClass editor = Collect(Selection, prop, props);
  return editor ? editor->Create(Hook, std::move(props)) : nullptr;
}

void GetPersistentProperties(const TPersistentSelectionList& Selection, TPropertyEditorHook* Hook,
                             const TGetPropEditProc& Proc) {
  if (Selection.IsEmpty()) return;
  for (const TPropInfo* prop : Selection.First()->ClassType()->Properties()) {
    TInstPropList props;
    TPropertyEditorClass editor = Collect(Selection, prop, props);
    if (!editor) continue;
    std::unique_ptr<TPropertyEditor> e = editor->Create(Hook, std::move(props));
    if (Selection.Count() > 1 && !e->HasAttribute(paMultiSelect)) continue;
    Proc(std::move(e));
  }
}

std::vector<std::unique_ptr<TPropertyEditor>> GetPersistentProperties(const TPersistentSelectionList& Selection,
                                                                      TPropertyEditorHook* Hook) {
  std::vector<std::unique_ptr<TPropertyEditor>> r;
  GetPersistentProperties(Selection, Hook, [&](std::unique_ptr<TPropertyEditor> e) { r.push_back(std::move(e)); });
  return r;
}
