/*
 * Provides ASCII string helpers. Lower and Upper change only A–Z and a–z, so every other byte
 * compares and converts unchanged. TryStrToInt parses an optional sign, an optional hex prefix and
 * digits, then range-checks decimal and hexadecimal values by different rules.
 */
#include "platform/Strings.h"

namespace {
char Lower(char AChar) { return (AChar >= 'A' && AChar <= 'Z') ? static_cast<char>(AChar + 32) : AChar; }
char Upper(char AChar) { return (AChar >= 'a' && AChar <= 'z') ? static_cast<char>(AChar - 32) : AChar; }
// The underscore counts as a letter, so an identifier may start with it.
bool IsAlpha(char AChar) { return (AChar >= 'a' && AChar <= 'z') || (AChar >= 'A' && AChar <= 'Z') || AChar == '_'; }
bool IsDigit(char AChar) { return AChar >= '0' && AChar <= '9'; }
}  // namespace

bool SameText(std::string_view ALeft, std::string_view ARight) {
  // A length mismatch decides at once; no case folding can change the lengths.
  if (ALeft.size() != ARight.size()) return false;
  for (size_t i = 0; i < ALeft.size(); ++i)
    if (Lower(ALeft[i]) != Lower(ARight[i])) return false;
  return true;
}

std::string LowerCase(std::string_view AText) {
  std::string r(AText);
  for (char& c : r) c = Lower(c);
  return r;
}

std::string UpperCase(std::string_view AText) {
  std::string r(AText);
  for (char& c : r) c = Upper(c);
  return r;
}

std::string Trim(std::string_view AText) {
  // Strips bytes up to 32 (space, tab, CR, LF and other controls). Bytes 128 and above are kept
  // because of the unsigned cast. All-blank text gives "".
  size_t b = 0, e = AText.size();
  while (b < e && static_cast<unsigned char>(AText[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(AText[e - 1]) <= ' ') --e;
  return std::string(AText.substr(b, e - b));
}

bool IsValidIdent(std::string_view AText) {
  if (AText.empty() || !IsAlpha(AText[0])) return false;
  for (char c : AText)
    if (!IsAlpha(c) && !IsDigit(c)) return false;
  return true;
}

std::optional<int32_t> TryStrToInt(std::string_view AText) {
  size_t i = 0;
  bool negative = false;
  if (i < AText.size() && (AText[i] == '-' || AText[i] == '+')) {
    negative = AText[i] == '-';
    ++i;
  }
  int base = 10;
  // The sign comes before the prefix, as in "-$10". "$FF", "xFF" and "0xFF" are all hexadecimal.
  if (i < AText.size() && (AText[i] == '$' || AText[i] == 'x' || AText[i] == 'X')) {
    base = 16;
    ++i;
  } else if (i + 1 < AText.size() && AText[i] == '0' && (AText[i + 1] == 'x' || AText[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  // A sign or prefix with no digits, or empty text, is rejected.
  if (i >= AText.size()) return std::nullopt;
  long long value = 0;
  for (; i < AText.size(); ++i) {
    char c = AText[i];
    int d;
    if (IsDigit(c)) d = c - '0';
    else if (base == 16 && Lower(c) >= 'a' && Lower(c) <= 'f') d = Lower(c) - 'a' + 10;
    else return std::nullopt;
    value = value * base + d;
    // Checking after each digit keeps the value far below the long long limit. Both bases share
    // the unsigned 32-bit bound here.
    if (value > 0xFFFFFFFFLL) return std::nullopt;
  }
  if (base == 16) {
    // Hexadecimal texts denote the 32-bit pattern.
    auto bits = static_cast<uint32_t>(value);
    // For example, "$FFFFFFFF" gives -1, and "-$1" gives bits 0xFFFFFFFF, also -1.
    if (negative) bits = 0u - bits;  // wraps like the 32-bit negation, also for $80000000
    return static_cast<int32_t>(bits);
  }
  if (negative) value = -value;
  // "-2147483648" is accepted, while "2147483648" fails this check.
  if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(value);
}
