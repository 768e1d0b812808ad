#pragma once
// The property editors of the simple kinds: integers (with the range of their type), Singles,
// Booleans, enumerations, strings and the component name.
#include "platform/PropEdits.h"

class TOrdinalPropertyEditor : public TPropertyEditor {
  QM_PROPERTY_EDITOR(TOrdinalPropertyEditor, TPropertyEditor)
  bool AllEqual() const override;
};

// Decimal text (the platform's conversion, so "$1F" and "0x1F" are accepted as well); refuses
// a text that is no integer and a value outside the type's range.
class TIntegerPropertyEditor : public TOrdinalPropertyEditor {
  QM_PROPERTY_EDITOR(TIntegerPropertyEditor, TOrdinalPropertyEditor)
  std::string GetValueAt(int AIndex) const override;
  void SetValue(const std::string& ANewValue) override;
};

// "False" / "True", offered as a value list; letter case is ignored when a text is accepted.
class TBoolPropertyEditor : public TOrdinalPropertyEditor {
  QM_PROPERTY_EDITOR(TBoolPropertyEditor, TOrdinalPropertyEditor)
  TPropertyAttributes GetAttributes() const override;
  std::string GetValueAt(int AIndex) const override;
  void SetValue(const std::string& ANewValue) override;
  void GetValues(const TGetStrProc& AProc) const override;
};

// The value names of the enumeration, in declaration order.
class TEnumPropertyEditor : public TOrdinalPropertyEditor {
  QM_PROPERTY_EDITOR(TEnumPropertyEditor, TOrdinalPropertyEditor)
  TPropertyAttributes GetAttributes() const override;
  std::string GetValueAt(int AIndex) const override;
  void SetValue(const std::string& ANewValue) override;
  void GetValues(const TGetStrProc& AProc) const override;
};

// A Single as the shortest text that reads back to the same value, with a point whatever the
// locale; accepts the user's decimal separator as well as a point.
class TFloatPropertyEditor : public TPropertyEditor {
  QM_PROPERTY_EDITOR(TFloatPropertyEditor, TPropertyEditor)
  std::string GetValueAt(int AIndex) const override;
  void SetValue(const std::string& ANewValue) override;
};

class TStringPropertyEditor : public TPropertyEditor {
  QM_PROPERTY_EDITOR(TStringPropertyEditor, TPropertyEditor)
  std::string GetValueAt(int AIndex) const override;
  void SetValue(const std::string& ANewValue) override;
};

// A component's Name: one component at a time; renames through the name setter (whose
// refusal propagates) and then tells the hook's ComponentRenamed handlers.
class TComponentNamePropertyEditor : public TStringPropertyEditor {
  QM_PROPERTY_EDITOR(TComponentNamePropertyEditor, TStringPropertyEditor)
  TPropertyAttributes GetAttributes() const override;
  void SetValue(const std::string& ANewValue) override;
};

// The text of a Single as the editors show it ("0.5", "1", "-2.25", "1e+20").
std::string SingleToPropText(float AValue);
// Reads a Single typed by a user: a point or the user's decimal separator, surrounding blanks
// ignored, rounded to the nearest Single as the document reader does. Raises EConvertError for
// anything else, for a magnitude beyond the largest Single, and for infinities and NaNs.
float PropTextToSingle(const std::string& AText);
