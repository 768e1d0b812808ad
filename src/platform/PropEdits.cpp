#include "platform/PropEdits.h"

#include "platform/Exceptions.h"
#include "platform/Persistent.h"
#include "platform/TypeInfo.h"

bool TPropertyEditorClassInfo::InheritsFrom(TPropertyEditorClass AClass) const {
  for (TPropertyEditorClass c = this; c; c = c->FParent)
    if (c == AClass) return true;
  return false;
}

TPropertyEditorClass TPropertyEditor::EditorClass() {
  static const TPropertyEditorClassInfo info(
      "TPropertyEditor", nullptr, [](TPropertyEditorHook* h, TInstPropList p) -> std::unique_ptr<TPropertyEditor> {
        return std::make_unique<TPropertyEditor>(h, std::move(p));
      });
  return &info;
}

TPropertyEditor::TPropertyEditor(TPropertyEditorHook* AHook, TInstPropList AProps)
    : FHook(AHook), FProps(std::move(AProps)) {}

TPersistent* TPropertyEditor::GetInstance(int Index) const {
  if (Index < 0 || Index >= PropCount()) ListIndexError(Index);
  return FProps[static_cast<size_t>(Index)].Instance;
}

const TPropInfo* TPropertyEditor::GetPropInfo(int Index) const {
  if (Index < 0 || Index >= PropCount()) ListIndexError(Index);
  return FProps[static_cast<size_t>(Index)].PropInfo;
}

const TTypeInfo* TPropertyEditor::GetPropType() const {
  const TPropInfo* p = PropCount() > 0 ? GetPropInfo(0) : nullptr;
  return p ? p->PropType : nullptr;
}

std::string TPropertyEditor::GetName() const {
  const TPropInfo* p = PropCount() > 0 ? GetPropInfo(0) : nullptr;
  return p ? p->Name : std::string();
}

TPropertyAttributes TPropertyEditor::GetAttributes() const {
  TPropertyAttributes a = paMultiSelect | paRevertable;
  if (!IsWritable()) a |= paReadOnly;
  return a;
}

std::string TPropertyEditor::GetValue() const {
  if (PropCount() == 0 || !AllEqual()) return {};
  return GetValueAt(0);
}

std::string TPropertyEditor::GetValueAt(int) const { return {}; }

bool TPropertyEditor::AllEqual() const {
  for (int i = 1; i < PropCount(); ++i)
    if (GetValueAt(i) != GetValueAt(0)) return false;
  return true;
}

void TPropertyEditor::SetValue(const std::string&) { throw EPropertyError("Property is read-only"); }

void TPropertyEditor::GetValues(const TGetStrProc&) const {}

std::vector<std::string> TPropertyEditor::ValueList() const {
  std::vector<std::string> r;
  GetValues([&](const std::string& s) { r.push_back(s); });
  return r;
}

void TPropertyEditor::GetProperties(const TGetPropEditProc&) const {}

std::vector<std::unique_ptr<TPropertyEditor>> TPropertyEditor::SubProperties() const {
  std::vector<std::unique_ptr<TPropertyEditor>> r;
  GetProperties([&](std::unique_ptr<TPropertyEditor> e) { r.push_back(std::move(e)); });
  return r;
}

void TPropertyEditor::Revert() {
  if (!FHook) return;
  for (const TInstProp& p : FProps) FHook->Revert(p.Instance, p.PropInfo);
}

bool TPropertyEditor::IsWritable() const {
  if (FProps.empty()) return false;
  for (const TInstProp& p : FProps)
    if (!p.PropInfo || !p.PropInfo->IsWritable()) return false;
  return true;
}

void TPropertyEditor::CheckWritable() const {
  if (!IsWritable()) throw EPropertyError("Property is read-only");
}

int64_t TPropertyEditor::GetOrdValueAt(int Index) const { return GetPropInfo(Index)->GetOrd(GetInstance(Index)); }

void TPropertyEditor::SetOrdValue(int64_t Value) {
  CheckWritable();
  for (int i = 0; i < PropCount(); ++i) GetPropInfo(i)->SetOrd(GetInstance(i), Value);
}

float TPropertyEditor::GetFloatValueAt(int Index) const { return GetPropInfo(Index)->GetFloat(GetInstance(Index)); }

void TPropertyEditor::SetFloatValue(float Value) {
  CheckWritable();
  for (int i = 0; i < PropCount(); ++i) GetPropInfo(i)->SetFloat(GetInstance(i), Value);
}

std::string TPropertyEditor::GetStrValueAt(int Index) const { return GetPropInfo(Index)->GetStr(GetInstance(Index)); }

void TPropertyEditor::SetStrValue(const std::string& Value) {
  CheckWritable();
  for (int i = 0; i < PropCount(); ++i) GetPropInfo(i)->SetStr(GetInstance(i), Value);
}

TObject* TPropertyEditor::GetObjectValueAt(int Index) const {
  return GetPropInfo(Index)->GetObject(GetInstance(Index));
}

void TPropertyEditor::SetObjectValue(TObject* Value) {
  CheckWritable();
  for (int i = 0; i < PropCount(); ++i) GetPropInfo(i)->SetObject(GetInstance(i), Value);
}

void TPropertyEditor::Modified() {
  if (!FHook) return;
  for (const TInstProp& p : FProps) FHook->Modified(p.Instance);
  FHook->RefreshPropertyValues();
}
