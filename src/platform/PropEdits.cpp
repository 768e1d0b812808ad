/*
 * Implements the base property editor: it keeps the hook and the edited instances, each with its
 * own property description, and answers the grid's questions through them. Subclasses supply
 * GetValueAt, SetValue and GetValues. GetValue combines GetValueAt with AllEqual, so a multiple
 * selection whose values differ shows empty text. The typed setters check writability and then
 * write every instance. Modified reports each instance to the hook, so a SetValue writes through a
 * setter first and calls Modified after. Without a hook, Revert and Modified do nothing.
 */
#include "platform/PropEdits.h"

#include "platform/Exceptions.h"
#include "platform/Persistent.h"
#include "platform/TypeInfo.h"

// Walks the parent chain up to the base class, whose parent is nullptr. A class counts as
// inheriting from itself.
bool TPropertyEditorClassInfo::InheritsFrom(TPropertyEditorClass AClass) const {
  for (TPropertyEditorClass c = this; c; c = c->FParent)
    if (c == AClass) return true;
  return false;
}

TPropertyEditorClass TPropertyEditor::EditorClass() {
  // The base description has no parent, which ends every InheritsFrom walk. The function-local
  // static is built once, so the returned pointer stays valid and can be compared to identify the
  // class.
  static const TPropertyEditorClassInfo info(
      "TPropertyEditor", nullptr,
      [](TPropertyEditorHook* AHook, TInstPropList AProps) -> std::unique_ptr<TPropertyEditor> {
        return std::make_unique<TPropertyEditor>(AHook, std::move(AProps));
      });
  return &info;
}

TPropertyEditor::TPropertyEditor(TPropertyEditorHook* AHook, TInstPropList AProps)
    : FHook(AHook), FProps(std::move(AProps)) {}

// Any index outside 0..PropCount()-1 goes to ListIndexError. With no instances, every index is
// outside that range.
TPersistent* TPropertyEditor::GetInstance(int AIndex) const {
  if (AIndex < 0 || AIndex >= PropCount()) ListIndexError(AIndex);
  return FProps[static_cast<size_t>(AIndex)].Instance;
}

const TPropInfo* TPropertyEditor::GetPropInfo(int AIndex) const {
  if (AIndex < 0 || AIndex >= PropCount()) ListIndexError(AIndex);
  return FProps[static_cast<size_t>(AIndex)].PropInfo;
}

// Only the first instance's description decides the type. The result is nullptr with no instances,
// and also when that PropInfo is nullptr.
const TTypeInfo* TPropertyEditor::GetPropType() const {
  const TPropInfo* p = PropCount() > 0 ? GetPropInfo(0) : nullptr;
  return p ? p->PropType : nullptr;
}

std::string TPropertyEditor::GetName() const {
  const TPropInfo* p = PropCount() > 0 ? GetPropInfo(0) : nullptr;
  return p ? p->Name : std::string();
}

// Every editor starts as multi-selectable and revertable. paReadOnly is added when any instance's
// property cannot be written, which includes an editor with no instances.
TPropertyAttributes TPropertyEditor::GetAttributes() const {
  TPropertyAttributes a = paMultiSelect | paRevertable;
  if (!IsWritable()) a |= paReadOnly;
  return a;
}

// Example: instances showing "5" and "7" make AllEqual false, so the grid gets an empty text
// rather than "5".
std::string TPropertyEditor::GetValue() const {
  if (PropCount() == 0 || !AllEqual()) return {};
  return GetValueAt(0);
}

std::string TPropertyEditor::GetValueAt(int) const { return {}; }

// Each instance's text is compared with the first one's. With one instance or none, the result is
// true.
bool TPropertyEditor::AllEqual() const {
  for (int i = 1; i < PropCount(); ++i)
    if (GetValueAt(i) != GetValueAt(0)) return false;
  return true;
}

// The base accepts no text; an editor that can change its value overrides this.
void TPropertyEditor::SetValue(const std::string&) { throw EPropertyError("Property is read-only"); }

void TPropertyEditor::GetValues(const TGetStrProc&) const {}

// Gathers the GetValues callbacks into a vector, in the order they are given.
std::vector<std::string> TPropertyEditor::ValueList() const {
  std::vector<std::string> r;
  GetValues([&](const std::string& AValue) { r.push_back(AValue); });
  return r;
}

void TPropertyEditor::GetProperties(const TGetPropEditProc&) const {}

// Each editor that GetProperties produces is moved into the vector, which then owns it.
std::vector<std::unique_ptr<TPropertyEditor>> TPropertyEditor::SubProperties() const {
  std::vector<std::unique_ptr<TPropertyEditor>> r;
  GetProperties([&](std::unique_ptr<TPropertyEditor> AEditor) { r.push_back(std::move(AEditor)); });
  return r;
}

// Each instance is passed to the hook separately; without a hook there is nothing to revert
// through.
void TPropertyEditor::Revert() {
  if (!FHook) return;
  for (const TInstProp& p : FProps) FHook->Revert(p.Instance, p.PropInfo);
}

// Needs at least one instance, and a writable description for all of them. A nullptr PropInfo
// counts as not writable.
bool TPropertyEditor::IsWritable() const {
  if (FProps.empty()) return false;
  for (const TInstProp& p : FProps)
    if (!p.PropInfo || !p.PropInfo->IsWritable()) return false;
  return true;
}

void TPropertyEditor::CheckWritable() const {
  if (!IsWritable()) throw EPropertyError("Property is read-only");
}

// Reads through that instance's own PropInfo, so each instance of a multiple selection is read on
// its own.
int64_t TPropertyEditor::GetOrdValueAt(int AIndex) const { return GetPropInfo(AIndex)->GetOrd(GetInstance(AIndex)); }

// CheckWritable runs before the loop, so a read-only instance stops the write before any instance
// is changed.
void TPropertyEditor::SetOrdValue(int64_t AValue) {
  CheckWritable();
  for (int i = 0; i < PropCount(); ++i) GetPropInfo(i)->SetOrd(GetInstance(i), AValue);
}

float TPropertyEditor::GetFloatValueAt(int AIndex) const { return GetPropInfo(AIndex)->GetFloat(GetInstance(AIndex)); }

void TPropertyEditor::SetFloatValue(float AValue) {
  CheckWritable();
  for (int i = 0; i < PropCount(); ++i) GetPropInfo(i)->SetFloat(GetInstance(i), AValue);
}

std::string TPropertyEditor::GetStrValueAt(int AIndex) const {
  return GetPropInfo(AIndex)->GetStr(GetInstance(AIndex));
}

void TPropertyEditor::SetStrValue(const std::string& AValue) {
  CheckWritable();
  for (int i = 0; i < PropCount(); ++i) GetPropInfo(i)->SetStr(GetInstance(i), AValue);
}

TObject* TPropertyEditor::GetObjectValueAt(int AIndex) const {
  return GetPropInfo(AIndex)->GetObject(GetInstance(AIndex));
}

void TPropertyEditor::SetObjectValue(TObject* AValue) {
  CheckWritable();
  for (int i = 0; i < PropCount(); ++i) GetPropInfo(i)->SetObject(GetInstance(i), AValue);
}

// RefreshPropertyValues runs once, after every instance has been reported, not once per instance.
void TPropertyEditor::Modified() {
  if (!FHook) return;
  for (const TInstProp& p : FProps) FHook->Modified(p.Instance);
  FHook->RefreshPropertyValues();
}
