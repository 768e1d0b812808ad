// Format: the messages' and debug lines' formatting, with the user's decimal separator.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Exceptions.h"
#include "platform/Format.h"

namespace {

// FormatSettings is global. Saving it in SetUp and restoring it in TearDown keeps a changed
// separator from leaking into other tests.
class FormatTest : public ::testing::Test {
protected:
  void SetUp() override { saved = FormatSettings; }
  void TearDown() override { FormatSettings = saved; }
  TFormatSettings saved;
};

TEST_F(FormatTest, FormatsEachKindOfArgument) {
  // Set explicitly so the expected strings do not depend on the machine's saved settings.
  FormatSettings.DecimalSeparator = '.';
  // Worked expectations from the table. Plain %f gives two decimals (2/3 becomes "0.67"). %.5d
  // pads with zeros after the sign ("-00007") but never cuts digits ("12345"). %x prints upper
  // case. Booleans print "True"/"False" through %s. 2147483647 × 4 = 8589934588 shows that 64-bit
  // integers pass through whole. %.*f takes the precision from the argument before the value.
  struct {
    std::string Got;
    const char* Expected;
  } cases[] = {
      {Format("%s", {"abc"}), "abc"},
      {Format("[%s]", {""}), "[]"},
      {Format("%d", {42}), "42"},
      {Format("%d", {-5}), "-5"},
      {Format("%d", {2147483647LL * 4}), "8589934588"},
      {Format("%.5d", {7}), "00007"},
      {Format("%.5d", {-7}), "-00007"},
      {Format("%.2d", {12345}), "12345"},
      {Format("%f", {1.5}), "1.50"},
      {Format("%f", {0.5f}), "0.50"},
      {Format("%f", {2.0 / 3.0}), "0.67"},
      {Format("%f", {-1.0}), "-1.00"},
      {Format("%.3f", {1.0f / 3.0f}), "0.333"},
      {Format("%.0f", {2.5}), "2"},
      {Format("%.*f FPS", {1, 59.94}), "59.9 FPS"},
      {Format("%s", {true}), "True"},
      {Format("%s", {false}), "False"},
      {Format("%5d|%-5d|", {42, 42}), "   42|42   |"},
      {Format("%x", {255}), "FF"},
      {Format("100%%", {}), "100%"},
      {Format("no placeholders"), "no placeholders"},
      {Format("%s.bak.%d", {"vvariablefractal.vvf", 10}), "vvariablefractal.vvf.bak.10"},
      {Format("%s: Iterate(doRender: %s)", {"MixedSierpinski", true}), "MixedSierpinski: Iterate(doRender: True)"},
      {Format("%s: Render(AIteration = %d, lambda: %f)", {"Sierpinski", 3, 0.25f}),
       "Sierpinski: Render(AIteration = 3, lambda: 0.25)"},
      {Format("Error loading file %s: %s", {"a.vvf", "boom"}), "Error loading file a.vvf: boom"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.Got, c.Expected);
}

// Only fixed-point output uses the separator; %d output of 1000 is unchanged.
TEST_F(FormatTest, FixedPointUsesTheUsersDecimalSeparator) {
  FormatSettings.DecimalSeparator = ',';
  EXPECT_EQ(Format("%f", {1.5}), "1,50");
  EXPECT_EQ(Format("lambda: %f", {0.0f}), "lambda: 0,00");
  EXPECT_EQ(Format("%.*f FPS", {1, 59.94}), "59,9 FPS");
  EXPECT_EQ(Format("%d", {1000}), "1000");
}

// Each case is refused with one message quoting the format. The causes are a mismatched argument
// type, too few arguments, a lone trailing '%', the unknown conversion %q, or a non-integer given
// for the '*' precision.
TEST_F(FormatTest, ArgumentsThatDoNotFitRaiseConvertError) {
  struct {
    const char* Fmt;
    std::vector<TFormatArg> Args;
  } cases[] = {
      {"%d", {TFormatArg("abc")}},
      {"%d", {TFormatArg(1.5)}},
      {"%d", {TFormatArg(true)}},
      {"%s", {TFormatArg(1)}},
      {"%s", {TFormatArg(1.5)}},
      {"%f", {TFormatArg(1)}},
      {"%f", {TFormatArg("x")}},
      {"%d", {}},
      {"%s %s", {TFormatArg("a")}},
      {"%", {}},
      {"50%", {}},
      {"%q", {TFormatArg(1)}},
      {"%.*f", {TFormatArg(1.5), TFormatArg(1.5)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Fmt);
    // Format takes an initializer list; rebuild one of the case's size.
    auto call = [&] {
      // No case has more than two arguments, so the default branch covers every remaining size.
      switch (c.Args.size()) {
        case 0:
          return Format(c.Fmt);
        case 1:
          return Format(c.Fmt, {c.Args[0]});
        default:
          return Format(c.Fmt, {c.Args[0], c.Args[1]});
      }
    };
    try {
      call();
      FAIL();
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), std::string("Format '") + c.Fmt + "' invalid or incompatible with argument");
    }
  }
}

// Even with ',' as separator, IntToStr adds no grouping and BoolToStr gives the same words as %s.
TEST_F(FormatTest, IntToStrAndBoolToStrAreLocaleIndependent) {
  FormatSettings.DecimalSeparator = ',';
  EXPECT_EQ(IntToStr(-1234567), "-1234567");
  EXPECT_EQ(BoolToStr(true), "True");
  EXPECT_EQ(BoolToStr(false), "False");
}

}  // namespace
