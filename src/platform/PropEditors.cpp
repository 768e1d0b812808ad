/*
 * Simple-kind editors convert between text and the stored value. Each setter checks writability,
 * parses or validates the text, writes through the inherited accessor and then reports Modified,
 * so a refused text changes no instance. Ordinal editors share AllEqual over the raw ordinal
 * values. Floats go through a pair of text helpers: the shortest exact text out, and locale-aware
 * parsing in.
 */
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
  // Compares raw ordinals, so for an enumeration two instances agree only when they hold the same
  // value.
  for (int i = 1; i < PropCount(); ++i)
    if (GetOrdValueAt(i) != GetOrdValueAt(0)) return false;
  return true;
}

std::string TIntegerPropertyEditor::GetValueAt(int AIndex) const { return IntToStr(GetOrdValueAt(AIndex)); }

void TIntegerPropertyEditor::SetValue(const std::string& ANewValue) {
  CheckWritable();
  // Surrounding blanks are trimmed before parsing, but the error quotes the text as typed.
  std::optional<int32_t> v = TryStrToInt(Trim(ANewValue));
  if (!v) throw EConvertError(Format("\"%s\" is not a valid integer value", {ANewValue}));
  const TTypeInfo* type = GetPropType();
  // The bounds come from the property's type, e.g. a type with range 0..100 refuses 101 with
  // "Value must be between 0 and 100".
  if (*v < type->MinValue || *v > type->MaxValue)
    throw EPropertyError(Format("Value must be between %d and %d", {type->MinValue, type->MaxValue}));
  SetOrdValue(*v);
  Modified();
}

TPropertyAttributes TBoolPropertyEditor::GetAttributes() const { return Inherited::GetAttributes() | paValueList; }

std::string TBoolPropertyEditor::GetValueAt(int AIndex) const { return BoolToStr(GetOrdValueAt(AIndex) != 0); }

void TBoolPropertyEditor::SetValue(const std::string& ANewValue) {
  CheckWritable();
  const std::string text = Trim(ANewValue);
  int64_t v;
  // Matching ignores letter case, so "true" and " FALSE " are accepted; any other text is refused.
  if (SameText(text, "True")) v = 1;
  else if (SameText(text, "False")) v = 0;
  else throw EPropertyError(SInvalidPropertyValue);
  SetOrdValue(v);
  Modified();
}

void TBoolPropertyEditor::GetValues(const TGetStrProc& AProc) const {
  AProc("False");
  AProc("True");
}

TPropertyAttributes TEnumPropertyEditor::GetAttributes() const { return Inherited::GetAttributes() | paValueList; }

std::string TEnumPropertyEditor::GetValueAt(int AIndex) const { return GetPropType()->EnumName(GetOrdValueAt(AIndex)); }

void TEnumPropertyEditor::SetValue(const std::string& ANewValue) {
  CheckWritable();
  // A negative result means no enumeration name matched the trimmed text.
  const int64_t v = GetPropType()->EnumValue(Trim(ANewValue));
  if (v < 0) throw EPropertyError(SInvalidPropertyValue);
  SetOrdValue(v);
  Modified();
}

void TEnumPropertyEditor::GetValues(const TGetStrProc& AProc) const {
  for (const std::string& name : GetPropType()->EnumNames) AProc(name);
}

std::string SingleToPropText(float AValue) {
  char buf[64];
  // std::to_chars without a precision gives the shortest text that reads back as the same float,
  // e.g. 0.1f gives "0.1".
  auto r = std::to_chars(buf, buf + sizeof buf, AValue);
  return std::string(buf, r.ptr);
}

float PropTextToSingle(const std::string& AText) {
  std::string t = Trim(AText);
  for (char& c : t)
    if (c == FormatSettings.DecimalSeparator) c = '.';
  // A single leading '+' is skipped, so "+2.5" parses as 2.5.
  size_t start = (!t.empty() && t[0] == '+') ? 1 : 0;
  // The document reader's rule: rounded to the nearest Single, so a magnitude below the
  // smallest one gives 0 or a subnormal; beyond the largest Single the text is refused.
  std::optional<float> v = TextToSingle(std::string_view(t).substr(start));
  if (!v) throw EConvertError(Format("\"%s\" is not a valid floating point value", {AText}));
  return *v;
}

std::string TFloatPropertyEditor::GetValueAt(int AIndex) const { return SingleToPropText(GetFloatValueAt(AIndex)); }

void TFloatPropertyEditor::SetValue(const std::string& ANewValue) {
  CheckWritable();
  SetFloatValue(PropTextToSingle(ANewValue));
  Modified();
}

std::string TStringPropertyEditor::GetValueAt(int AIndex) const { return GetStrValueAt(AIndex); }

void TStringPropertyEditor::SetValue(const std::string& ANewValue) {
  CheckWritable();
  SetStrValue(ANewValue);
  Modified();
}

TPropertyAttributes TComponentNamePropertyEditor::GetAttributes() const {
  // Clearing paMultiSelect keeps Name out of a multiple selection, where several components would
  // otherwise receive one name.
  return Inherited::GetAttributes() & ~static_cast<TPropertyAttributes>(paMultiSelect);
}

void TComponentNamePropertyEditor::SetValue(const std::string& ANewValue) {
  CheckWritable();
  // An unchanged name writes nothing and sends no rename notice.
  if (ANewValue == GetValueAt(0)) return;
  SetStrValue(ANewValue);
  // The hook is told only after the write, so it sees the component under its new name.
  if (PropertyHook())
    if (auto* component = dynamic_cast<TComponent*>(GetInstance(0))) PropertyHook()->ComponentRenamed(component);
  Modified();
}
