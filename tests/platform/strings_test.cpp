// String helpers: letter case, identifiers and the platform's string-to-integer conversion.
#include <gtest/gtest.h>

#include <optional>

#include "platform/Strings.h"

namespace {

struct IntCase {
  const char* Text;
  std::optional<int32_t> Value;
};

class TryStrToIntCases : public ::testing::TestWithParam<IntCase> {};

TEST_P(TryStrToIntCases, Converts) {
  EXPECT_EQ(TryStrToInt(GetParam().Text), GetParam().Value) << '"' << GetParam().Text << '"';
}

INSTANTIATE_TEST_SUITE_P(
    Texts, TryStrToIntCases,
    ::testing::Values(IntCase{"0", 0}, IntCase{"42", 42}, IntCase{"007", 7}, IntCase{"0000", 0}, IntCase{"-12", -12},
                      IntCase{"+5", 5}, IntCase{"2147483647", 2147483647},
                      IntCase{"-2147483648", std::numeric_limits<int32_t>::min()}, IntCase{"2147483648", std::nullopt},
                      IntCase{"-2147483649", std::nullopt}, IntCase{"99999999999999999999", std::nullopt},
                      IntCase{"$1F", 31}, IntCase{"$1f", 31}, IntCase{"x1F", 31}, IntCase{"X1f", 31},
                      IntCase{"0x1F", 31}, IntCase{"0X10", 16}, IntCase{"x0", 0}, IntCase{"$FFFFFFFF", -1},
                      IntCase{"$80000000", std::numeric_limits<int32_t>::min()},
                      IntCase{"-$80000000", std::numeric_limits<int32_t>::min()}, IntCase{"-$1F", -31},
                      IntCase{"$100000000", std::nullopt}, IntCase{"", std::nullopt}, IntCase{"-", std::nullopt},
                      IntCase{"0x", std::nullopt}, IntCase{"x", std::nullopt}, IntCase{"$", std::nullopt},
                      IntCase{"12a", std::nullopt}, IntCase{"1F", std::nullopt}, IntCase{"abc", std::nullopt},
                      IntCase{" 1", std::nullopt}, IntCase{"1 ", std::nullopt}, IntCase{"1.5", std::nullopt},
                      IntCase{"xg", std::nullopt}));

// SameText folds only ASCII letter case, so "IFS" matches "ifs", a longer string never matches,
// and byte sequences outside ASCII must agree byte for byte.
TEST(Strings, SameTextIgnoresAsciiLetterCaseOnly) {
  EXPECT_TRUE(SameText("IFS", "ifs"));
  EXPECT_TRUE(SameText("", ""));
  EXPECT_FALSE(SameText("IFS", "IFS1"));
  EXPECT_FALSE(SameText("\xc3\x84", "\xc3\xa4"));  // non-ASCII letters are compared as they are
  // LowerCase and UpperCase change letters only; the digit passes through unchanged.
  EXPECT_EQ(LowerCase("AbC1"), "abc1");
  EXPECT_EQ(UpperCase("AbC1"), "ABC1");
}

// An identifier must start with an ASCII letter or underscore and continue with letters, digits or
// underscores. The empty string, a leading digit, blanks, dots and bytes outside ASCII are
// rejected.
TEST(Strings, IdentifiersStartWithALetterOrUnderscore) {
  struct {
    const char* Text;
    bool Valid;
  } cases[] = {{"A", true},   {"_", true},    {"a1_B", true}, {"", false},
               {"1a", false}, {"a b", false}, {"a.b", false}, {"\xc3\xa4", false}};
  // The text is streamed so a failing row names itself.
  for (const auto& c : cases) EXPECT_EQ(IsValidIdent(c.Text), c.Valid) << c.Text;
}

}  // namespace

namespace {

// Blanks, tabs and newlines go from both ends while inner blanks stay. Input made only of such
// characters, or empty input, gives the empty string.
TEST(Strings, TrimRemovesBlanksAndControlCharactersAtBothEnds) {
  EXPECT_EQ(Trim("  a b \t\n"), "a b");
  EXPECT_EQ(Trim("ab"), "ab");
  EXPECT_EQ(Trim(" \t "), "");
  EXPECT_EQ(Trim(""), "");
}

}  // namespace
