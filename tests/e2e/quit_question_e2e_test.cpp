// The quit question of the built program under a window manager: its title bar shows the whole
// caption (drawn as in a window wide enough for it), and closing the main window through the window manager asks it,
// also after error boxes were shown and dismissed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "program_driver.h"
#include "program_fixture.h"
#include "program_windows.h"

using namespace program_driver;
using namespace program_windows;

namespace {

// The default document with every line that names a buffer factory or a selector left out:
// its fractals then cannot be initialised, and Init and Step report an error.
std::string DocumentWithoutFactoryAndSelectors() { return DefaultDocumentWithout({"Selector = ", "BufferFactory = "}); }

class QuitQuestion : public TProgramTest {
protected:
  void SetUp() override {
    if (!HasXdoTool() || RunTool("xprop", {"-version"}).isEmpty()) GTEST_SKIP() << "xdotool or xprop is not installed";
    if (!WindowManagerRuns())
      GTEST_SKIP() << "a window manager's title bar and close (the openbox.* variant runs this)";
    TProgramTest::SetUp();
  }

  void StartProgram() {
    ASSERT_NO_FATAL_FAILURE(LaunchProgram());
    ASSERT_TRUE(WaitUntil([&] { return !Windows(FProgram.processId(), "^Object Editor").isEmpty(); },
                          "the object editor", ProgramReactsMs));
    ASSERT_TRUE(WaitUntil([&] { return !(FMain = Windows(FProgram.processId(), "^Quillmere").value(0)).isEmpty(); },
                          "the main window", ProgramReactsMs));
    ASSERT_NO_FATAL_FAILURE(Activate(FMain));
  }

  void Activate(const QString& AWindow) {
    XdoTool({"windowactivate", "--sync", AWindow});
    ASSERT_TRUE(WaitUntil([&] { return ActiveWindow() == AWindow; }, "the window to be activated", ProgramReactsMs))
        << WindowName(AWindow);
  }

  // The question, once it is shown; empty when it does not come.
  QString Question() {
    QString dialog;
    if (!WaitUntil([&] { return !(dialog = Windows(FProgram.processId(), "^Confirmation$").value(0)).isEmpty(); },
                   "the question", ProgramReactsMs))
      return {};
    return dialog;
  }

  // The program's windows titled "Quillmere" other than the main window: its message boxes.
  QStringList MessageBoxes() {
    QStringList boxes = Windows(FProgram.processId(), "^Quillmere$");
    boxes.removeAll(FMain);
    return boxes;
  }

  // Answers the question with Yes; the program ends.
  void QuitWithYes(const QString& ADialog) {
    ASSERT_NO_FATAL_FAILURE(Activate(ADialog));
    XdoTool({"key", "alt+y"});
    ASSERT_TRUE(FProgram.waitForFinished(ProgramReactsMs));
    EXPECT_EQ(FProgram.exitCode(), 0);
  }

  // The light pixels of a window's title bar: the caption's glyphs and the window buttons,
  // which are the same for every window of the same kind.
  static int CaptionPixels(const QString& AWindow) {
    const QRect client = WindowGeometry(AWindow);
    const QMargins frame = FrameExtents(AWindow);
    const QRect bar(client.left() - frame.left(), client.top() - frame.top(),
                    frame.left() + client.width() + frame.right(), frame.top());
    const QImage shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage().copy(bar);
    int light = 0;
    for (int y = 0; y < shot.height(); ++y)
      for (int x = 0; x < shot.width(); ++x) {
        const QColor c(shot.pixel(x, y));
        light += c.lightness() > 235 && c.hslSaturation() < 60;
      }
    return light;
  }

  QString FMain;
};

}  // namespace

TEST_F(QuitQuestion, TheTitleBarShowsTheWholeCaption) {
  // What the window manager draws for the caption when it has room enough: the title bar of a
  // wide window of this process with the same caption.
  int expected = 0;
  {
    QWidget wide;
    wide.setWindowTitle("Confirmation");
    wide.setFixedSize(600, 100);
    wide.show();
    const QString id = QString::number(wide.winId());
    ASSERT_TRUE(
        WaitUntil([&] { return FrameExtents(id).top() > 0; }, "a title bar from the window manager", ProgramReactsMs));
    ASSERT_NO_FATAL_FAILURE(Activate(id));
    ASSERT_TRUE(WaitUntil([&] { return (expected = CaptionPixels(id)) > 0; }, "the caption drawn", ProgramReactsMs));
  }

  ASSERT_NO_FATAL_FAILURE(StartProgram());
  XdoTool({"key", "alt+f"});
  XdoTool({"key", "x"});
  const QString dialog = Question();
  ASSERT_FALSE(dialog.isEmpty()) << "no question";
  EXPECT_EQ(WindowName(dialog), "Confirmation");
  ASSERT_TRUE(WaitUntil([&] { return FrameExtents(dialog).top() > 0; }, "the question's title bar", ProgramReactsMs));
  ASSERT_NO_FATAL_FAILURE(Activate(dialog));
  // A caption cut short ("Confi... ation") draws other glyphs than the whole one.
  int shown = 0;
  EXPECT_TRUE(
      WaitUntil([&] { return (shown = CaptionPixels(dialog)) == expected; }, "the whole caption", ProgramReactsMs))
      << "the title bar draws " << shown << " caption pixels, the whole caption " << expected;

  ASSERT_NO_FATAL_FAILURE(QuitWithYes(dialog));
}

// The keys pressed before the main window is closed, each followed by the error box it brings
// (Init of a fractal without buffer factory; Step of an uninitialised one runs Init).
class QuitQuestionAfterErrors : public QuitQuestion, public ::testing::WithParamInterface<std::vector<std::string>> {};

TEST_P(QuitQuestionAfterErrors, ClosingTheMainWindowThroughTheWindowManagerAsks) {
  std::ofstream(Dir() / "vvariablefractal.vvf", std::ios::binary) << DocumentWithoutFactoryAndSelectors();
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  for (const std::string& key : GetParam()) {
    XdoTool({"key", QString::fromStdString(key)});
    QString box;
    ASSERT_TRUE(WaitUntil([&] { return !(box = MessageBoxes().value(0)).isEmpty(); }, "an error box after " + key,
                          ProgramReactsMs));
    ASSERT_NO_FATAL_FAILURE(Activate(box));
    XdoTool({"key", "Return"});
    ASSERT_TRUE(WaitUntil([&] { return MessageBoxes().isEmpty(); }, "the error box to go", ProgramReactsMs));
    ASSERT_NO_FATAL_FAILURE(Activate(FMain));
  }

  // openbox closes the active window on Alt+F4: the close request of the window manager.
  XdoTool({"key", "alt+F4"});
  QString dialog = Question();
  ASSERT_FALSE(dialog.isEmpty()) << "closing through the window manager asked nothing";
  // The question is in front, with the keyboard: No keeps the program running.
  EXPECT_TRUE(
      WaitUntil([&] { return ActiveWindow() == dialog; }, "the question to be the active window", ProgramReactsMs));
  XdoTool({"key", "alt+n"});
  ASSERT_TRUE(WaitUntil([&] { return Windows(FProgram.processId(), "^Confirmation$").isEmpty(); }, "the question to go",
                        ProgramReactsMs));
  EXPECT_EQ(FProgram.state(), QProcess::Running);

  // And asks again the next time.
  ASSERT_NO_FATAL_FAILURE(Activate(FMain));
  XdoTool({"key", "alt+F4"});
  dialog = Question();
  ASSERT_FALSE(dialog.isEmpty()) << "the second close asked nothing";
  ASSERT_NO_FATAL_FAILURE(QuitWithYes(dialog));
}

INSTANTIATE_TEST_SUITE_P(Keys, QuitQuestionAfterErrors,
                         ::testing::Values(std::vector<std::string>{}, std::vector<std::string>{"F9"},
                                           std::vector<std::string>{"F9", "F8"},
                                           std::vector<std::string>{"F9", "F8", "F9", "F8"}),
                         [](const auto& Info) { return "After" + std::to_string(Info.param.size()) + "ErrorBoxes"; });
