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

std::string IntToStr(long long Value) { return std::to_string(Value); }
std::string BoolToStr(bool Value) { return Value ? "True" : "False"; }

namespace {

[[noreturn]] void FormatError(std::string_view Fmt) {
  throw EConvertError(Format("Format '%s' invalid or incompatible with argument", {std::string(Fmt)}));
}

std::string FixedText(double v, int prec) {
  char buf[400];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, prec);
  std::string s(buf, r.ptr);
  if (FormatSettings.DecimalSeparator != '.')
    for (char& c : s)
      if (c == '.') c = FormatSettings.DecimalSeparator;
  return s;
}

std::string PrintfText(const char* spec, double v) {
  char buf[400];
  std::snprintf(buf, sizeof buf, spec, v);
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

bool IsDigit(char C) { return C >= '0' && C <= '9'; }

// A width or a precision at Fmt[i]: "*" takes it from the arguments, digits give it, anything
// else leaves Value as it is. Leaves i after what it read.
void ReadNumber(std::string_view Fmt, size_t& i, TArguments& Args, int& Value) {
  if (i < Fmt.size() && Fmt[i] == '*') {
    Value = static_cast<int>(Args.TakeInteger());
    ++i;
    return;
  }
  while (i < Fmt.size() && IsDigit(Fmt[i])) Value = (Value < 0 ? 0 : Value) * 10 + (Fmt[i++] - '0');
}

// The conversion whose text starts at Fmt[i], just after its '%' (not a "%%"); leaves i on its
// type letter.
TConversion ReadConversion(std::string_view Fmt, size_t& i, TArguments& Args) {
  TConversion c;
  if (Fmt[i] == '-') {
    c.Left = true;
    if (++i >= Fmt.size()) Args.Fail();
  }
  ReadNumber(Fmt, i, Args, c.Width);
  if (i < Fmt.size() && Fmt[i] == '.') {
    ++i;
    c.Precision = 0;
    ReadNumber(Fmt, i, Args, c.Precision);
  }
  if (i >= Fmt.size()) Args.Fail();
  c.Type = static_cast<char>(Fmt[i] | 0x20);
  return c;
}

// Pads Digits with leading zeros to Precision characters.
std::string ZeroPadded(std::string Digits, int Precision) {
  if (Precision > 0 && static_cast<int>(Digits.size()) < Precision)
    Digits.insert(0, static_cast<size_t>(Precision) - Digits.size(), '0');
  return Digits;
}

std::string DecimalText(long long V, int Precision) {
  const unsigned long long magnitude = V < 0 ? -static_cast<unsigned long long>(V) : static_cast<unsigned long long>(V);
  return (V < 0 ? "-" : "") + ZeroPadded(std::to_string(magnitude), Precision);
}

std::string HexText(long long V, int Precision) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%llX", static_cast<unsigned long long>(V));
  return ZeroPadded(buf, Precision);
}

// %f and %n fixed point, %e and %g through printf; all with the user's decimal separator.
std::string FloatText(char Type, double V, int Precision) {
  if (Type == 'f' || Type == 'n') return FixedText(V, Precision < 0 ? 2 : Precision);
  char spec[16];
  std::snprintf(spec, sizeof spec, "%%.%d%c", Precision < 0 ? 15 : Precision, Type == 'e' ? 'E' : 'G');
  return PrintfText(spec, V);
}

// %s: a string, or a Boolean as "True" / "False"; a precision cuts it to that many characters.
std::string StringText(const TFormatArg& A, int Precision, const TArguments& Args) {
  std::string text;
  if (A.Kind() == TFormatArg::TKind::String) text = std::string(A.AsString());
  else if (A.Kind() == TFormatArg::TKind::Boolean) text = BoolToStr(A.AsInteger() != 0);
  else Args.Fail();
  if (Precision >= 0 && static_cast<int>(text.size()) > Precision) text.resize(static_cast<size_t>(Precision));
  return text;
}

// The text of conversion C, its arguments taken from Args.
std::string ConversionText(const TConversion& C, TArguments& Args) {
  switch (C.Type) {
    case 'd':
      return DecimalText(Args.TakeInteger(), C.Precision);
    case 'x':
      return HexText(Args.TakeInteger(), C.Precision);
    case 'f':
    case 'e':
    case 'g':
    case 'n':
      return FloatText(C.Type, Args.TakeFloat(), C.Precision);
    case 's':
      return StringText(Args.Take(), C.Precision, Args);
    default:
      Args.Fail();
  }
}

// Pads Text with blanks to the conversion's width, on the left unless it says "-".
void AppendPadded(std::string& Out, const std::string& Text, const TConversion& C) {
  const size_t width = C.Width > 0 ? static_cast<size_t>(C.Width) : 0;
  const size_t padding = width > Text.size() ? width - Text.size() : 0;
  if (!C.Left) Out.append(padding, ' ');
  Out += Text;
  if (C.Left) Out.append(padding, ' ');
}

}  // namespace

std::string Format(std::string_view Fmt, std::initializer_list<TFormatArg> Args) {
  TArguments args(Fmt, Args);
  std::string out;
  out.reserve(Fmt.size() + 16);
  for (size_t i = 0; i < Fmt.size(); ++i) {
    if (Fmt[i] != '%') {
      out += Fmt[i];
      continue;
    }
    if (++i >= Fmt.size()) args.Fail();
    if (Fmt[i] == '%') {
      out += '%';
      continue;
    }
    const TConversion conversion = ReadConversion(Fmt, i, args);
    AppendPadded(out, ConversionText(conversion, args), conversion);
  }
  return out;
}
