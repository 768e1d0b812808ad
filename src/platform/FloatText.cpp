#include "platform/FloatText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace {

// The exact decimal expansion of |Value|: all digits of the integer part in Int, all digits of
// the fraction in Frac (every Single is a finite binary fraction, so the expansion ends).
struct TDecimal {
  std::string Int;
  std::string Frac;
};

TDecimal ExactDecimal(float AValue) {
  // A Single has at most 149 fractional digits (the smallest subnormal is 2^-149) and at most
  // 39 integer digits; a double holds every Single exactly.
  char buf[200];
  auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(static_cast<double>(AValue)), std::chars_format::fixed, 149);
  std::string_view s(buf, static_cast<size_t>(r.ptr - buf));
  size_t point = s.find('.');
  TDecimal d;
  d.Int = std::string(s.substr(0, point));
  d.Frac = std::string(s.substr(point + 1));
  while (!d.Frac.empty() && d.Frac.back() == '0') d.Frac.pop_back();
  return d;
}

// Rounds the digit string ADigits to its first AKeep digits, to nearest with ties away from zero.
// Returns true when the carry ran out of the front (the result then needs a leading "1").
bool RoundDigits(std::string& ADigits, size_t AKeep) {
  if (ADigits.size() <= AKeep) {
    ADigits.append(AKeep - ADigits.size(), '0');
    return false;
  }
  bool up = ADigits[AKeep] >= '5';
  ADigits.resize(AKeep);
  if (!up) return false;
  for (size_t i = AKeep; i-- > 0;) {
    if (ADigits[i] != '9') {
      ++ADigits[i];
      return false;
    }
    ADigits[i] = '0';
  }
  return true;
}

void StripFraction(std::string& AText) {
  size_t point = AText.find('.');
  if (point == std::string::npos) return;
  while (AText.back() == '0') AText.pop_back();
  if (AText.back() == '.') AText.pop_back();
}

// One nonzero digit, the point and 14 more digits (15 significant, rounded), trailing zeros
// removed, then "E" and the exponent.
std::string ExponentText(bool ANegative, const TDecimal& ADecimal) {
  std::string all = ADecimal.Int + ADecimal.Frac;
  size_t first = all.find_first_not_of('0');
  // The exponent of the first significant digit: its distance from the point.
  int exponent = static_cast<int>(ADecimal.Int.size()) - 1 - static_cast<int>(first);
  std::string digits = all.substr(first);
  if (RoundDigits(digits, 15)) {
    digits.insert(digits.begin(), '1');
    digits.pop_back();
    ++exponent;
  }
  std::string text = ANegative ? "-" : "";
  text += digits[0];
  text += '.';
  text += digits.substr(1);
  StripFraction(text);
  text += 'E';
  text += std::to_string(exponent);
  return text;
}

// Whether a well-formed decimal number text has a magnitude below 1: the power of ten of its
// first significant digit, once the exponent is applied, is negative. A text without a
// significant digit is zero. The exponent saturates, so any number of digits can be read.
bool BelowOne(std::string_view AText) {
  size_t i = AText[0] == '-' ? 1 : 0;
  long long order = 0;  // the power of ten of the first significant digit, before the exponent
  long long fractionZeros = 0;
  bool found = false, afterPoint = false;
  for (; i < AText.size() && AText[i] != 'e' && AText[i] != 'E'; ++i) {
    char c = AText[i];
    if (c == '.') {
      afterPoint = true;
    } else if (found) {
      if (!afterPoint) ++order;
    } else if (c == '0') {
      if (afterPoint) ++fractionZeros;
    } else {
      found = true;
      order = afterPoint ? -1 - fractionZeros : 0;
    }
  }
  if (!found) return true;
  long long exponent = 0;
  bool negative = false;
  if (i < AText.size()) {
    ++i;
    if (i < AText.size() && (AText[i] == '-' || AText[i] == '+')) negative = AText[i++] == '-';
    for (; i < AText.size(); ++i) exponent = std::min(exponent * 10 + (AText[i] - '0'), 1LL << 40);
  }
  return order + (negative ? -exponent : exponent) < 0;
}

}  // namespace

std::string SingleToText(float AValue) {
  if (std::isnan(AValue)) return "NAN";
  if (std::isinf(AValue)) return AValue < 0 ? "-INF" : "INF";
  if (AValue == 0) return "0";
  bool negative = AValue < 0;
  TDecimal d = ExactDecimal(AValue);
  if (std::fabs(static_cast<double>(AValue)) < 0.00001) return ExponentText(negative, d);

  // Fixed point with exactly 15 digits after the point, rounded to nearest.
  std::string digits = d.Int + d.Frac;
  size_t intLen = d.Int.size();
  if (RoundDigits(digits, intLen + 15)) {
    digits.insert(digits.begin(), '1');
    digits.pop_back();
    ++intLen;
  }
  std::string text = negative ? "-" : "";
  text.append(digits, 0, intLen);
  size_t sign = negative ? 1 : 0;
  if (text.size() > 15) return ExponentText(negative, d);
  size_t point = text.size();
  text += '.';
  text.append(digits, intLen, 15);
  // Keep 15 digits (a leading 0 counted) when the point stands early enough; no rounding again.
  if (text.size() > 16 + sign && point < 15 + sign) text.resize(16 + sign);
  StripFraction(text);
  return text;
}

std::optional<float> TextToSingle(std::string_view AText) {
  if (AText.empty()) return std::nullopt;
  const char* first = AText.data();
  const char* last = first + AText.size();
  // Only plain decimal texts: from_chars would also take "inf" and "nan".
  for (char c : AText)
    if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E')) return std::nullopt;
  float value = 0;
  auto r = std::from_chars(first, last, value, std::chars_format::general);
  if (r.ptr != last) return std::nullopt;
  if (r.ec == std::errc()) return value;
  if (r.ec != std::errc::result_out_of_range) return std::nullopt;
  // Out of the Single range (the text is a well-formed number): a magnitude below half the
  // smallest subnormal rounds to zero with its sign, one above the largest Single is refused.
  if (!BelowOne(AText)) return std::nullopt;
  return AText[0] == '-' ? -0.0f : 0.0f;
}
