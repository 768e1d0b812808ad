/*
 * Checks the conversion between Singles and their text in both directions. Each table case pairs a
 * float with the exact text SingleToText must produce, and the parameterized suite also parses
 * that text back with TextToSingle and compares bit patterns, so a round trip must land on the
 * same Single. The table fixes when plain decimals and when exponent form are written, and how
 * many digits appear. Separate tests cover infinities and NaN, rounding while parsing, refused
 * texts, and magnitudes below the smallest or above the largest Single.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <optional>

#include "platform/FloatText.h"

namespace {

// One Single and the exact text it is written as; the same text must parse back to the same bits.
struct TFloatCase {
  float Value;
  const char* Text;
};

// Holds both zeros, the largest finite Single, the smallest subnormal built from bit pattern 1,
// and neighbours such as 1e14 and -1e14 that come out in plain and in exponent form respectively.
const TFloatCase kFloatCases[] = {
    {0.5f, "0.5"},
    {90.0f, "90"},
    {-0.25f, "-0.25"},
    {1.0f / 3.0f, "0.33333334326744"},
    {0.1f, "0.10000000149011"},
    {0.0001f, "0.00009999999747"},
    {0.000001f, "9.99999997475243E-7"},
    {1e20f, "1.00000002004088E20"},
    {0.0f, "0"},
    {-0.0f, "0"},
    {1.0f, "1"},
    {-1.5f, "-1.5"},
    {0.612372458f, "0.61237245798111"},
    {-0.204124153f, "-0.20412415266037"},
    {0.00001f, "9.99999974737875E-6"},
    {0.000011f, "0.00001100000008"},
    {123456.789f, "123456.7890625"},
    {1e14f, "100000000376832"},
    {1e15f, "999999986991104"},
    {-1e14f, "-1.00000000376832E14"},
    {1e16f, "1.00000002725642E16"},
    {0x1p-20f, "9.5367431640625E-7"},
    {-0x1p-17f, "-7.62939453125E-6"},
    {0x1p60f, "1.15292150460685E18"},
    {16777216.0f, "16777216"},
    {3.4028234663852886e38f, "3.40282346638529E38"},
    {std::bit_cast<float>(uint32_t{1}), "1.40129846432482E-45"},
    {0.333333343f, "0.33333334326744"},
    {2.0f / 3.0f, "0.66666668653488"},
};

class FloatTextTest : public ::testing::TestWithParam<TFloatCase> {};

TEST_P(FloatTextTest, FormatsTheExactValue) { EXPECT_EQ(SingleToText(GetParam().Value), GetParam().Text); }

TEST_P(FloatTextTest, ReadsBackToTheSameSingle) {
  std::optional<float> f = TextToSingle(GetParam().Text);
  ASSERT_TRUE(f.has_value());
  // Negative zero is written as "0", which reads back as positive zero, so the expected bits for
  // either zero are those of 0.0f; every other case must match bit for bit.
  EXPECT_EQ(std::bit_cast<uint32_t>(*f), std::bit_cast<uint32_t>(GetParam().Value == 0 ? 0.0f : GetParam().Value));
}

INSTANTIATE_TEST_SUITE_P(Examples, FloatTextTest, ::testing::ValuesIn(kFloatCases));

// Non-finite values are written as upper-case words, with a sign only for negative infinity.
TEST(FloatText, NonFiniteValues) {
  EXPECT_EQ(SingleToText(std::numeric_limits<float>::infinity()), "INF");
  EXPECT_EQ(SingleToText(-std::numeric_limits<float>::infinity()), "-INF");
  EXPECT_EQ(SingleToText(std::numeric_limits<float>::quiet_NaN()), "NAN");
}

// 16777217 has no exact Single and rounds to 16777216; 1e-50 underflows to zero while 1e39
// overflows and is refused; a dot directly before the exponent is accepted. An empty text, a
// second dot, an operator or a word yield no value.
TEST(FloatText, ParsingRoundsToNearestAndRefusesWhatIsNoNumber) {
  EXPECT_EQ(TextToSingle("90"), 90.0f);
  EXPECT_EQ(TextToSingle("16777217"), 16777216.0f);
  EXPECT_EQ(TextToSingle("1.E5"), 100000.0f);
  EXPECT_EQ(TextToSingle("1e-50"), 0.0f);
  EXPECT_FALSE(TextToSingle("1e39"));
  EXPECT_FALSE(TextToSingle("1e400"));
  EXPECT_FALSE(TextToSingle("1+2"));
  EXPECT_FALSE(TextToSingle("1.5.5"));
  EXPECT_FALSE(TextToSingle("inf"));
  EXPECT_FALSE(TextToSingle(""));
}

// Below the smallest Single a text rounds to the nearest one, a subnormal or a zero that keeps
// the text's sign; only beyond the largest Single is a text refused.
TEST(FloatText, TinyMagnitudesRoundToASubnormalOrASignedZero) {
  const float minSubnormal = std::bit_cast<float>(uint32_t{1});
  struct {
    const char* Text;
    float Value;
  } cases[] = {
      {"1e-400", 0.0f},
      {"-1e-400", -0.0f},
      {"1e-50", 0.0f},
      {"-1E-50", -0.0f},
      {"0.0000000000000000000000000000000000000000000000000001", 0.0f},
      {"0.000000001e-99999999999999999999", 0.0f},
      {"7e-46", 0.0f},  // below half the smallest subnormal
      {"8e-46", minSubnormal},
      {"-1.4e-45", -minSubnormal},
      {"1e-40", std::bit_cast<float>(uint32_t{71362})},
      {"1.17549435E-38", std::numeric_limits<float>::min()},
      {"0e-999", 0.0f},
  };
  // Bits are compared, so the sign of a zero result is checked as well as its magnitude.
  for (const auto& c : cases) {
    std::optional<float> f = TextToSingle(c.Text);
    ASSERT_TRUE(f.has_value()) << c.Text;
    EXPECT_EQ(std::bit_cast<uint32_t>(*f), std::bit_cast<uint32_t>(c.Value)) << c.Text;
  }
  // Texts above the largest finite Single are refused, even just above it, and also when the
  // exponent does not fit a 64-bit integer.
  for (const char* huge :
       {"3.40282357e38", "-1e39", "1e400", "100000000000000000000000000000000000000000", "0.0001e99999999999999999999"})
    EXPECT_FALSE(TextToSingle(huge)) << huge;
  // This text rounds down to the largest finite Single, while 3.40282357e38 in the list above is
  // refused.
  EXPECT_EQ(TextToSingle("3.4028234e38"), std::numeric_limits<float>::max());
}

}  // namespace
