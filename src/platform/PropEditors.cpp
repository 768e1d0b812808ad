#include "platform/PropEditors.h"

#include <charconv>

#include "platform/Component.h"
#include "platform/Exceptions.h"
#include "platform/FloatText.h"
#include "platform/Format.h"
#include "platform/Strings.h"
#include "platform/TypeInfo.h"

QM_IMPLEMENT_PROPERTY_EDITOR(TOrdinalPropertyEditor)
QM_IMPLEMENT_PROPERTY_EDITOR(TIntegerPropertyEditor)
QM_IMPLEMENT_PROPERTY_EDITOR(TBoolPropertyEditor)
QM_IMPLEMENT_PROPERTY_EDITOR(TEnumPropertyEditor)
QM_IMPLEMENT_PROPERTY_EDITOR(TFloatPropertyEditor)
QM_IMPLEMENT_PROPERTY_EDITOR(TStringPropertyEditor)
QM_IMPLEMENT_PROPERTY_EDITOR(TComponentNamePropertyEditor)

bool TOrdinalPropertyEditor::AllEqual() const {
  for (int i = 1; i < PropCount(); ++i)
    if (GetOrdValueAt(i) != GetOrdValueAt(0)) return false;
  return true;
}

std::string TIntegerPropertyEditor::GetValueAt(int Index) const { return IntToStr(GetOrdValueAt(Index)); }

void TIntegerPropertyEditor::SetValue(const std::string& NewValue) {
  CheckWritable();
  std::optional<int32_t> v = TryStrToInt(Trim(NewValue));
  if (!v) throw EConvertError(Format("\"%s\" is not a valid integer value", {NewValue}));
  const TTypeInfo* type = GetPropType();
  if (*v < type->MinValue || *v > type->MaxValue)
    throw EPropertyError(Format("Value must be between %d and %d", {type->MinValue, type->MaxValue}));
  SetOrdValue(*v);
  Modified();
}

TPropertyAttributes TBoolPropertyEditor::GetAttributes() const { return Inherited::GetAttributes() | paValueList; }

std::string TBoolPropertyEditor::GetValueAt(int Index) const { return BoolToStr(GetOrdValueAt(Index) != 0); }

void TBoolPropertyEditor::SetValue(const std::string& NewValue) {
  CheckWritable();
  const std::string text = Trim(NewValue);
  int64_t v;
  if (SameText(text, "True")) v = 1;
  else if (SameText(text, "False")) v = 0;
  else throw EPropertyError(SInvalidPropertyValue);
  SetOrdValue(v);
  Modified();
}

void TBoolPropertyEditor::GetValues(const TGetStrProc& Proc) const {
  Proc("False");
  Proc("True");
}

TPropertyAttributes TEnumPropertyEditor::GetAttributes() const { return Inherited::GetAttributes() | paValueList; }

std::string TEnumPropertyEditor::GetValueAt(int Index) const { return GetPropType()->EnumName(GetOrdValueAt(Index)); }

void TEnumPropertyEditor::SetValue(const std::string& NewValue) {
  CheckWritable();
  const int64_t v = GetPropType()->EnumValue(Trim(NewValue));
  if (v < 0) throw EPropertyError(SInvalidPropertyValue);
  SetOrdValue(v);
  Modified();
}

void TEnumPropertyEditor::GetValues(const TGetStrProc& Proc) const {
  for (const std::string& name : GetPropType()->EnumNames) Proc(name);
}

std::string SingleToPropText(float Value) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, Value);
  return std::string(buf, r.ptr);
}

float PropTextToSingle(const std::string& Text) {
  std::string t = Trim(Text);
  for (char& c : t)
    if (c == FormatSettings.DecimalSeparator) c = '.';
  size_t start = (!t.empty() && t[0] == '+') ? 1 : 0;
  // The document reader's rule: rounded to the nearest Single, so a magnitude below the
  // smallest one gives 0 or a subnormal; beyond the largest Single the text is refused.
  std::optional<float> v = TextToSingle(std::string_view(t).substr(start));
  if (!v) throw EConvertError(Format("\"%s\" is not a valid floating point value", {Text}));
  return *v;
}

std::string TFloatPropertyEditor::GetValueAt(int Index) const { return SingleToPropText(GetFloatValueAt(Index)); }

void TFloatPropertyEditor::SetValue(const std::string& NewValue) {
  CheckWritable();
  SetFloatValue(PropTextToSingle(NewValue));
  Modified();
}

std::string TStringPropertyEditor::GetValueAt(int Index) const { return GetStrValueAt(Index); }

void TStringPropertyEditor::SetValue(const std::string& NewValue) {
  CheckWritable();
  SetStrValue(NewValue);
  Modified();
}

TPropertyAttributes TComponentNamePropertyEditor::GetAttributes() const {
  return Inherited::GetAttributes() & ~static_cast<TPropertyAttributes>(paMultiSelect);
}

void TComponentNamePropertyEditor::SetValue(const std::string& NewValue) {
  CheckWritable();
  if (NewValue == GetValueAt(0)) return;
  SetStrValue(NewValue);
  if (PropertyHook())
    if (auto* component = dynamic_cast<TComponent*>(GetInstance(0))) PropertyHook()->ComponentRenamed(component);
  Modified();
}
