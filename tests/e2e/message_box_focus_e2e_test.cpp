// The built program's message boxes, closed by a key, give the keyboard back to the window they
// opened over: an error of Step pressed in the object editor, and the quit question answered No
// in the main window. On the bare display the X server's focus shows it, under a window manager
// also the window it has active.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "program_driver.h"
#include "program_fixture.h"
#include "program_windows.h"

using namespace program_driver;
using namespace program_windows;

namespace {

// The default document without its fractals' IFS selectors: Init works, Step reports an error.
std::string DocumentWithoutIFSSelectors() { return DefaultDocumentWithout({"IFSSelector = "}); }

class MessageBoxFocus : public TProgramTest {
protected:
  void SetUp() override {
    if (!HasXdoTool() || RunTool("xprop", {"-version"}).isEmpty()) GTEST_SKIP() << "xdotool or xprop is not installed";
    TProgramTest::SetUp();
    std::ofstream(Dir() / "vvariablefractal.vvf", std::ios::binary) << DocumentWithoutIFSSelectors();
    ASSERT_NO_FATAL_FAILURE(LaunchProgram());
    ASSERT_TRUE(
        WaitUntil([&] { return !(FEditor = Windows(FProgram.processId(), "^Object Editor").value(0)).isEmpty(); },
                  "the object editor", ProgramReactsMs));
    ASSERT_TRUE(WaitUntil([&] { return !(FMain = Windows(FProgram.processId(), "^Quillmere").value(0)).isEmpty(); },
                          "the main window", ProgramReactsMs));
    ASSERT_TRUE(FocusOn(FMain, ProgramReactsMs)) << "the main window did not get the keyboard";
  }

  // The box titled ATitle once it is shown and has the keyboard; empty when it does not come.
  QString Box(const QString& ATitle) {
    QString box;
    const auto shown = [&] {
      for (const QString& w : Windows(FProgram.processId(), "^" + ATitle + "$"))
        if (w != FMain) box = w;
      return !box.isEmpty();
    };
    if (!WaitUntil(shown, "the box " + ATitle.toStdString(), ProgramReactsMs)) return {};
    return FocusOn(box, ProgramReactsMs) ? box : QString();
  }

  // After the box closed: AWindow has the keyboard, and is the window manager's active window.
  void ExpectKeyboardBackOn(const QString& AWindow) {
    EXPECT_TRUE(WaitUntil([&] { return FocusedWindow() == AWindow; }, "the keyboard back", ProgramReactsMs))
        << "the keyboard is at " << WindowName(FocusedWindow()) << ", not at " << WindowName(AWindow);
    if (WindowManagerRuns()) {
      EXPECT_TRUE(WaitUntil([&] { return ActiveWindow() == AWindow; }, "the window active again", ProgramReactsMs))
          << "active: " << WindowName(ActiveWindow());
    }
  }

  QString FMain;
  QString FEditor;
};

}  // namespace

TEST_F(MessageBoxFocus, AStepErrorInTheObjectEditorGivesTheEditorBackTheKeyboard) {
  Key("F2");
  ASSERT_TRUE(WaitUntil([&] { return FocusedWindow() == FEditor; }, "the editor in front", ProgramReactsMs));
  Key("F8");  // Init
  Key("F8");  // Step: no IFS selector
  const QString box = Box("Quillmere");
  ASSERT_FALSE(box.isEmpty()) << "no error box";
  Key("Return");
  ASSERT_TRUE(WaitUntil([&] { return !Windows(FProgram.processId(), "^Quillmere$").contains(box); }, "the box to go",
                        ProgramReactsMs));
  ExpectKeyboardBackOn(FEditor);
}

TEST_F(MessageBoxFocus, TheQuitQuestionAnsweredNoGivesTheMainWindowBackTheKeyboard) {
  Key("alt+f");
  Key("x");
  const QString question = Box("Confirmation");
  ASSERT_FALSE(question.isEmpty()) << "no question";
  Key("alt+n");
  ASSERT_TRUE(WaitUntil([&] { return Windows(FProgram.processId(), "^Confirmation$").isEmpty(); }, "the question to go",
                        ProgramReactsMs));
  EXPECT_EQ(FProgram.state(), QProcess::Running);
  ExpectKeyboardBackOn(FMain);
}
