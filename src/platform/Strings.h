#pragma once
// String helpers with the component library's rules: ASCII letter case ignored in
// comparisons, identifiers of letters, digits and underscores.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

bool SameText(std::string_view ALeft, std::string_view ARight);
std::string LowerCase(std::string_view AText);
std::string UpperCase(std::string_view AText);
// AText without leading and trailing blanks and control characters.
std::string Trim(std::string_view AText);
// A letter or underscore, then letters, digits and underscores (ASCII only).
bool IsValidIdent(std::string_view AText);
// The string-to-integer conversion of the platform: optional sign, decimal digits (leading
// zeros allowed), or a hexadecimal number after "$", "x", "X" or "0x". Empty when the text is
// not such a number or does not fit into 32 bits.
std::optional<int32_t> TryStrToInt(std::string_view AText);
