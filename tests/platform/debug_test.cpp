// DebugLn capture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Debug.h"

namespace {

// CountOf counts whole lines only. "TMainForm" is a prefix of two captured lines yet counts 0.
TEST(Debug, CaptureCollectsTheLinesWrittenWhileItLives) {
  TDebugCapture capture;
  DebugLn("TMainForm.RefreshVVFList");
  DebugLn("TIPropertyGrid.Selection := MixedSierpinski");
  DebugLn("TMainForm.RefreshVVFList");
  EXPECT_EQ(capture.Lines(),
            (std::vector<std::string>{"TMainForm.RefreshVVFList", "TIPropertyGrid.Selection := MixedSierpinski",
                                      "TMainForm.RefreshVVFList"}));
  EXPECT_EQ(capture.CountOf("TMainForm.RefreshVVFList"), 2);
  EXPECT_EQ(capture.CountOf("TMainForm"), 0);
  capture.Clear();
  EXPECT_TRUE(capture.Lines().empty());
}

// While the inner capture lives it takes every line, so "two" never reaches the outer one. Once
// the inner capture goes, the outer one gets lines again.
TEST(Debug, NestedCapturesRestoreTheOuterOne) {
  TDebugCapture outer;
  DebugLn("one");
  {
    TDebugCapture inner;
    DebugLn("two");
    EXPECT_EQ(inner.Lines(), (std::vector<std::string>{"two"}));
  }
  DebugLn("three");
  EXPECT_EQ(outer.Lines(), (std::vector<std::string>{"one", "three"}));
}

TEST(Debug, ASinkReceivesLinesUntilItIsReplaced) {
  std::vector<std::string> got;
  TDebugSink previous = SetDebugSink([&](std::string_view ALine) { got.emplace_back(ALine); });
  DebugLn("x");
  // The previous sink is put back before got leaves scope, because the lambda holds got by
  // reference. The capture opened afterwards takes "y", so got keeps only "x".
  SetDebugSink(std::move(previous));
  {
    TDebugCapture capture;
    DebugLn("y");
  }
  EXPECT_EQ(got, (std::vector<std::string>{"x"}));
}

}  // namespace
