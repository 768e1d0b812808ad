#pragma once
// Format: the printf-like formatting the program's messages and debug lines use.
//   %s  string (a Boolean prints as "False" or "True")
//   %d  integer; a precision pads with zeros to that many digits ("%.5d" of 7 is 00007)
//   %x  integer in hexadecimal
//   %f  fixed point, two decimals unless a precision is given ("%.*f" takes it from the
//       arguments), with the user's decimal separator (FormatSettings)
//   %e, %g  scientific and general forms
//   %%  a percent sign
// A width ("%5d") pads with blanks on the left, "-" on the right. An argument of the wrong
// kind, or too few arguments, raise EConvertError.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

class TFormatArg {
public:
  enum class TKind { Integer, Float, String, Boolean };
  TFormatArg(int v) : FKind(TKind::Integer), FInt(v) {}
  TFormatArg(unsigned v) : FKind(TKind::Integer), FInt(v) {}
  TFormatArg(long v) : FKind(TKind::Integer), FInt(v) {}
  TFormatArg(unsigned long v) : FKind(TKind::Integer), FInt(static_cast<long long>(v)) {}
  TFormatArg(long long v) : FKind(TKind::Integer), FInt(v) {}
  TFormatArg(float v) : FKind(TKind::Float), FFloat(v) {}
  TFormatArg(double v) : FKind(TKind::Float), FFloat(v) {}
  TFormatArg(bool v) : FKind(TKind::Boolean), FInt(v ? 1 : 0) {}
  TFormatArg(const char* v) : FKind(TKind::String), FStr(v ? v : "") {}
  TFormatArg(std::string_view v) : FKind(TKind::String), FStr(v) {}
  TFormatArg(const std::string& v) : FKind(TKind::String), FStr(v) {}

  TKind Kind() const { return FKind; }
  long long AsInteger() const { return FInt; }
  double AsFloat() const { return FFloat; }
  std::string_view AsString() const { return FStr; }

private:
  TKind FKind;
  long long FInt = 0;
  double FFloat = 0;
  std::string_view FStr;
};

std::string Format(std::string_view Fmt, std::initializer_list<TFormatArg> Args = {});

// Number formatting settings of the user's locale. Only the decimal separator matters here.
struct TFormatSettings {
  char DecimalSeparator = '.';
};
extern TFormatSettings FormatSettings;
// Reads the decimal separator of the user's locale (LC_NUMERIC from the environment).
void InitFormatSettingsFromLocale();

// Locale-independent helpers.
std::string IntToStr(long long Value);
std::string BoolToStr(bool Value);  // "False" / "True"
