#include "platform/Format.h"

#include <charconv>
#include <clocale>
#include <cstdio>
#include <langinfo.h>
#include <locale.h>
#include <vector>

#include "platform/Exceptions.h"

TFormatSettings FormatSettings;

void InitFormatSettingsFromLocale() {
  locale_t loc = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(0));
  if (loc == static_cast<locale_t>(0)) return;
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

}  // namespace

std::string Format(std::string_view Fmt, std::initializer_list<TFormatArg> Args) {
  std::vector<const TFormatArg*> args;
  for (const auto& a : Args) args.push_back(&a);
  size_t next = 0;
  auto take = [&]() -> const TFormatArg& {
    if (next >= args.size()) FormatError(Fmt);
    return *args[next++];
  };
  auto takeInt = [&]() -> long long {
    const TFormatArg& a = take();
    if (a.Kind() != TFormatArg::TKind::Integer) FormatError(Fmt);
    return a.AsInteger();
  };

  std::string out;
  out.reserve(Fmt.size() + 16);
  for (size_t i = 0; i < Fmt.size(); ++i) {
    char ch = Fmt[i];
    if (ch != '%') {
      out += ch;
      continue;
    }
    if (++i >= Fmt.size()) FormatError(Fmt);
    if (Fmt[i] == '%') {
      out += '%';
      continue;
    }
    bool left = false;
    if (Fmt[i] == '-') {
      left = true;
      if (++i >= Fmt.size()) FormatError(Fmt);
    }
    int width = -1, prec = -1;
    if (Fmt[i] == '*') {
      width = static_cast<int>(takeInt());
      ++i;
    } else {
      while (i < Fmt.size() && Fmt[i] >= '0' && Fmt[i] <= '9') {
        width = (width < 0 ? 0 : width) * 10 + (Fmt[i] - '0');
        ++i;
      }
    }
    if (i < Fmt.size() && Fmt[i] == '.') {
      ++i;
      prec = 0;
      if (i < Fmt.size() && Fmt[i] == '*') {
        prec = static_cast<int>(takeInt());
        ++i;
      } else {
        while (i < Fmt.size() && Fmt[i] >= '0' && Fmt[i] <= '9') prec = prec * 10 + (Fmt[i++] - '0');
      }
    }
    if (i >= Fmt.size()) FormatError(Fmt);
    char type = static_cast<char>(Fmt[i] | 0x20);
    std::string piece;
    switch (type) {
      case 'd': {
        long long v = takeInt();
        std::string digits = std::to_string(v < 0 ? -static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v));
        if (prec > 0 && static_cast<int>(digits.size()) < prec) digits.insert(0, prec - digits.size(), '0');
        piece = (v < 0 ? "-" : "") + digits;
        break;
      }
      case 'x': {
        long long v = takeInt();
        char buf[32];
        std::snprintf(buf, sizeof buf, "%llX", static_cast<unsigned long long>(v));
        piece = buf;
        if (prec > 0 && static_cast<int>(piece.size()) < prec) piece.insert(0, prec - piece.size(), '0');
        break;
      }
      case 'f':
      case 'e':
      case 'g':
      case 'n': {
        const TFormatArg& a = take();
        double v;
        if (a.Kind() == TFormatArg::TKind::Float) v = a.AsFloat();
        else FormatError(Fmt);
        if (type == 'f' || type == 'n') {
          piece = FixedText(v, prec < 0 ? 2 : prec);
        } else {
          char spec[16];
          std::snprintf(spec, sizeof spec, "%%.%d%c", prec < 0 ? 15 : prec, type == 'e' ? 'E' : 'G');
          piece = PrintfText(spec, v);
        }
        break;
      }
      case 's': {
        const TFormatArg& a = take();
        if (a.Kind() == TFormatArg::TKind::String) piece = std::string(a.AsString());
        else if (a.Kind() == TFormatArg::TKind::Boolean) piece = BoolToStr(a.AsInteger() != 0);
        else FormatError(Fmt);
        if (prec >= 0 && static_cast<int>(piece.size()) > prec) piece.resize(prec);
        break;
      }
      default:
        FormatError(Fmt);
    }
    if (width > static_cast<int>(piece.size())) {
      if (left) piece.append(width - piece.size(), ' ');
      else piece.insert(0, width - piece.size(), ' ');
    }
    out += piece;
  }
  return out;
}
