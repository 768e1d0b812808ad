#pragma once
// The text form of Single values in the document text: at most 15 significant digits in
// fixed-point notation, the exponent form for very small and very large magnitudes, always with
// a point as decimal separator whatever the user's locale.
#include <optional>
#include <string>
#include <string_view>

// The text of a Single: "0" for zero, fixed point with trailing zeros removed, or the exponent
// form ("9.99999997475243E-7"). Infinities and NaNs give "INF", "-INF" and "NAN".
std::string SingleToText(float AValue);

// A decimal number text ("90", "-0.25", "1.5E-3") rounded to the nearest Single, so that a
// magnitude below the smallest Single gives a subnormal or a zero of the text's sign; empty when
// the text is not such a number as a whole or its magnitude lies beyond the largest Single.
std::optional<float> TextToSingle(std::string_view AText);
