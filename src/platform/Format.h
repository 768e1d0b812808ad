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
  TFormatArg(int AValue) : FKind(TKind::Integer), FInt(AValue) {}
  TFormatArg(unsigned AValue) : FKind(TKind::Integer), FInt(AValue) {}
  TFormatArg(long AValue) : FKind(TKind::Integer), FInt(AValue) {}
  TFormatArg(unsigned long AValue) : FKind(TKind::Integer), FInt(static_cast<long long>(AValue)) {}
  TFormatArg(long long AValue) : FKind(TKind::Integer), FInt(AValue) {}
  TFormatArg(float AValue) : FKind(TKind::Float), FFloat(AValue) {}
  TFormatArg(double AValue) : FKind(TKind::Float), FFloat(AValue) {}
  TFormatArg(bool AValue) : FKind(TKind::Boolean), FInt(AValue ? 1 : 0) {}
  TFormatArg(const char* AValue) : FKind(TKind::String), FStr(AValue ? AValue : "") {}
  TFormatArg(std::string_view AValue) : FKind(TKind::String), FStr(AValue) {}
  TFormatArg(const std::string& AValue) : FKind(TKind::String), FStr(AValue) {}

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

std::string Format(std::string_view AFmt, std::initializer_list<TFormatArg> AArgs = {});

// Number formatting settings of the user's locale. Only the decimal separator matters here.
struct TFormatSettings {
  char DecimalSeparator = '.';
};
extern TFormatSettings FormatSettings;
// Reads the decimal separator of the user's locale (LC_NUMERIC from the environment).
void InitFormatSettingsFromLocale();

// Locale-independent helpers.
std::string IntToStr(long long AValue);
std::string BoolToStr(bool AValue);  // "False" / "True"
