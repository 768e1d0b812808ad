#include "platform/Format.h"

#include <langinfo.h>
#include <charconv>
#include <clocale>
#include <cstdio>

#include "platform/Exceptions.h"

TFormatSettings FormatSettings;

void InitFormatSettingsFromLocale() {
  locale_t loc = newlocale(LC_NUMERIC_MASK, "", nullptr);
  if (loc == nullptr) return;
  const char* radix = nl_langinfo_l(RADIXCHAR, loc);
  if (radix && radix[0] && !radix[1]) FormatSettings.DecimalSeparator = radix[0];
  freelocale(loc);
}

std::string IntToStr(long long AValue) { return std::to_string(AValue); }
std::string BoolToStr(bool AValue) { return AValue ? "True" : "False"; }

namespace {

[[noreturn]] void FormatError(std::string_view AFmt) {
  throw EConvertError(Format("Format '%s' invalid or incompatible with argument", {std::string(AFmt)}));
}

std::string FixedText(double AValue, int APrecision) {
  char buf[400];
  auto r = std::to_chars(buf, buf + sizeof buf, AValue, std::chars_format::fixed, APrecision);
  std::string s(buf, r.ptr);
  if (FormatSettings.DecimalSeparator != '.')
    for (char& c : s)
      if (c == '.') c = FormatSettings.DecimalSeparator;
  return s;
}

std::string PrintfText(const char* ASpec, double AValue) {
  char buf[400];
  std::snprintf(buf, sizeof buf, ASpec, AValue);
  std::string s(buf);
  // snprintf follows the C locale; normalise its separator, then apply ours.
  for (char& c : s)
    if (c == ',' || c == '.') c = FormatSettings.DecimalSeparator;
  return s;
}

// One conversion of a format string: %[-][width][.precision]type.
struct TConversion {
  bool Left = false;
  int Width = -1;      // -1: none
  int Precision = -1;  // -1: none
  char Type = 0;       // lower case
};

// The arguments of one Format call, taken in order; too few, or one of the wrong kind, is a
// format error.
class TArguments {
public:
  TArguments(std::string_view AFmt, std::initializer_list<TFormatArg> AArgs) : FFmt(AFmt), FArgs(AArgs) {}

  [[noreturn]] void Fail() const { FormatError(FFmt); }

  const TFormatArg& Take() {
    if (FNext >= FArgs.size()) Fail();
    return FArgs.begin()[FNext++];
  }
  long long TakeInteger() { return Expect(TFormatArg::TKind::Integer).AsInteger(); }
  double TakeFloat() { return Expect(TFormatArg::TKind::Float).AsFloat(); }

private:
  const TFormatArg& Expect(TFormatArg::TKind AKind) {
    const TFormatArg& a = Take();
    if (a.Kind() != AKind) Fail();
    return a;
  }

  std::string_view FFmt;
  std::initializer_list<TFormatArg> FArgs;
  size_t FNext = 0;
};

bool IsDigit(char AChar) { return AChar >= '0' && AChar <= '9'; }

// A width or a precision at AFmt[AIndex]: "*" takes it from the arguments, digits give it, anything
// else leaves AValue as it is. Leaves AIndex after what it read.
void ReadNumber(std::string_view AFmt, size_t& AIndex, TArguments& AArgs, int& AValue) {
  if (AIndex < AFmt.size() && AFmt[AIndex] == '*') {
    AValue = static_cast<int>(AArgs.TakeInteger());
    ++AIndex;
    return;
  }
  while (AIndex < AFmt.size() && IsDigit(AFmt[AIndex]))
    AValue = (AValue < 0 ? 0 : AValue) * 10 + (AFmt[AIndex++] - '0');
}

// The conversion whose text starts at AFmt[AIndex], just after its '%' (not a "%%"); leaves AIndex on its
// type letter.
TConversion ReadConversion(std::string_view AFmt, size_t& AIndex, TArguments& AArgs) {
  TConversion c;
  if (AFmt[AIndex] == '-') {
    c.Left = true;
    if (++AIndex >= AFmt.size()) AArgs.Fail();
  }
  ReadNumber(AFmt, AIndex, AArgs, c.Width);
  if (AIndex < AFmt.size() && AFmt[AIndex] == '.') {
    ++AIndex;
    c.Precision = 0;
    ReadNumber(AFmt, AIndex, AArgs, c.Precision);
  }
  if (AIndex >= AFmt.size()) AArgs.Fail();
  c.Type = static_cast<char>(AFmt[AIndex] | 0x20);
  return c;
}

// Pads ADigits with leading zeros to APrecision characters.
std::string ZeroPadded(std::string ADigits, int APrecision) {
  if (APrecision > 0 && static_cast<int>(ADigits.size()) < APrecision)
    ADigits.insert(0, static_cast<size_t>(APrecision) - ADigits.size(), '0');
  return ADigits;
}

std::string DecimalText(long long AValue, int APrecision) {
  const unsigned long long magnitude =
      AValue < 0 ? -static_cast<unsigned long long>(AValue) : static_cast<unsigned long long>(AValue);
  return (AValue < 0 ? "-" : "") + ZeroPadded(std::to_string(magnitude), APrecision);
}

std::string HexText(long long AValue, int APrecision) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%llX", static_cast<unsigned long long>(AValue));
  return ZeroPadded(buf, APrecision);
}

// %f and %n fixed point, %e and %g through printf; all with the user's decimal separator.
std::string FloatText(char AType, double AValue, int APrecision) {
  if (AType == 'f' || AType == 'n') return FixedText(AValue, APrecision < 0 ? 2 : APrecision);
  char spec[16];
  std::snprintf(spec, sizeof spec, "%%.%d%c", APrecision < 0 ? 15 : APrecision, AType == 'e' ? 'E' : 'G');
  return PrintfText(spec, AValue);
}

// %s: a string, or a Boolean as "True" / "False"; a precision cuts it to that many characters.
std::string StringText(const TFormatArg& AArg, int APrecision, const TArguments& AArgs) {
  std::string text;
  if (AArg.Kind() == TFormatArg::TKind::String) text = std::string(AArg.AsString());
  else if (AArg.Kind() == TFormatArg::TKind::Boolean) text = BoolToStr(AArg.AsInteger() != 0);
  else AArgs.Fail();
  if (APrecision >= 0 && static_cast<int>(text.size()) > APrecision) text.resize(static_cast<size_t>(APrecision));
  return text;
}

// The text of conversion AConversion, its arguments taken from AArgs.
std::string ConversionText(const TConversion& AConversion, TArguments& AArgs) {
  switch (AConversion.Type) {
    case 'd':
      return DecimalText(AArgs.TakeInteger(), AConversion.Precision);
    case 'x':
      return HexText(AArgs.TakeInteger(), AConversion.Precision);
    case 'f':
    case 'e':
    case 'g':
    case 'n':
      return FloatText(AConversion.Type, AArgs.TakeFloat(), AConversion.Precision);
    case 's':
      return StringText(AArgs.Take(), AConversion.Precision, AArgs);
    default:
      AArgs.Fail();
  }
}

// Pads AText with blanks to the conversion's width, on the left unless it says "-".
void AppendPadded(std::string& AOut, const std::string& AText, const TConversion& AConversion) {
  const size_t width = AConversion.Width > 0 ? static_cast<size_t>(AConversion.Width) : 0;
  const size_t padding = width > AText.size() ? width - AText.size() : 0;
  if (!AConversion.Left) AOut.append(padding, ' ');
  AOut += AText;
  if (AConversion.Left) AOut.append(padding, ' ');
}

}  // namespace

std::string Format(std::string_view AFmt, std::initializer_list<TFormatArg> AArgs) {
  TArguments args(AFmt, AArgs);
  std::string out;
  out.reserve(AFmt.size() + 16);
  for (size_t i = 0; i < AFmt.size(); ++i) {
    if (AFmt[i] != '%') {
      out += AFmt[i];
      continue;
    }
    if (++i >= AFmt.size()) args.Fail();
    if (AFmt[i] == '%') {
      out += '%';
      continue;
    }
    const TConversion conversion = ReadConversion(AFmt, i, args);
    AppendPadded(out, ConversionText(conversion, args), conversion);
  }
  return out;
}
