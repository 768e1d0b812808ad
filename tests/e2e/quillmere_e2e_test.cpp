// The built program as a new user meets it: started in an empty directory, driven by real key
// presses and mouse clicks through the X server (xdotool), its view read back from the screen and
// its windows' titles and places read from the X server (xprop, xwininfo). The tests run on the
// bare display and once more under a window manager (the openbox.* tests), so they find the
// windows where they are instead of assuming their stored positions.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <string>

#include "program_driver.h"
#include "program_fixture.h"

namespace fs = std::filesystem;
using namespace program_driver;

namespace {

// The title that the window manager shows: the window's _NET_WM_NAME.
std::string WindowName(const QString& AWindow) {
  const QString out = RunTool("xprop", {"-id", AWindow, "-notype", "_NET_WM_NAME"});
  const qsizetype quote = out.indexOf('"');
  if (quote < 0) return {};
  QString name = out.mid(quote + 1).trimmed();
  name.chop(1);  // the closing quote
  return name.replace("\\\"", "\"").toStdString();
}

// Where a window's client area stands on the screen, whatever frame a window manager gave it.
QRect WindowGeometry(const QString& AWindow) {
  const QString out = RunTool("xwininfo", {"-id", AWindow});
  auto value = [&](const char* ALabel) {
    const QRegularExpressionMatch m = QRegularExpression(QString(ALabel) + R"(:\s*(-?\d+))").match(out);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
  };
  return QRect(value("Absolute upper-left X"), value("Absolute upper-left Y"), value("Width"), value("Height"));
}

// The buffers shown in a part of the screen, told apart by their colours (buffer number mod 6:
// red, green, blue, cyan, magenta, yellow): how many pixels of each colour there are.
std::array<int, 6> BufferColourPixels(const QRect& AArea) {
  const QImage shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
  std::array<int, 6> counts{};
  for (int y = AArea.top(); y <= AArea.bottom(); y += 2)
    for (int x = AArea.left(); x <= AArea.right(); x += 2) {
      const QColor c = shot.pixelColor(x, y).toHsv();
      if (c.hsvSaturation() < 120 || c.value() < 60) continue;  // white, grey, black
      // Hues 0, 120, 240, 180, 300, 60 in the order of the buffer numbers.
      static constexpr int BufferOfSextant[6] = {0, 5, 1, 3, 2, 4};
      const int sextant = ((c.hsvHue() + 30) % 360) / 60;
      ++counts[static_cast<size_t>(BufferOfSextant[sextant])];
    }
  return counts;
}

// Whether the program has drawn its empty view there: nearly every pixel white (the bare
// display's background is a black and white weave).
bool ShowsWhite(const QRect& AArea) {
  const QImage shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
  int white = 0, all = 0;
  for (int y = AArea.top(); y <= AArea.bottom(); y += 4)
    for (int x = AArea.left(); x <= AArea.right(); x += 4, ++all)
      if (shot.pixelColor(x, y).lightness() > 240) ++white;
  return all > 0 && white >= all * 95 / 100;
}

int ColouredPixels(const QRect& AArea) {
  const auto counts = BufferColourPixels(AArea);
  return std::accumulate(counts.begin(), counts.end(), 0);
}

// How many buffers the view shows: the buffer colours with a visible number of pixels.
int ShownBuffers(const QRect& AArea) {
  const auto counts = BufferColourPixels(AArea);
  return static_cast<int>(std::count_if(counts.begin(), counts.end(), [](int ACount) { return ACount > 30; }));
}

class QuillmereEndToEnd : public TProgramTest {
protected:
  void SetUp() override {
    if (!HasXdoTool() || RunTool("xprop", {"-version"}).isEmpty()) GTEST_SKIP() << "xdotool or xprop is not installed";
    TProgramTest::SetUp();
  }
  bool Exists(const char* AName) const { return fs::is_regular_file(Dir() / AName); }

  // Starts the program in the empty directory and waits for both its windows and for the main
  // window's empty view, drawn where the window stands.
  void StartProgram(QProcess::ProcessChannelMode AChannels = QProcess::ForwardedErrorChannel) {
    ASSERT_NO_FATAL_FAILURE(LaunchProgram(AChannels));
    ASSERT_TRUE(WaitUntil([&] { return !(FMainWindow = FindWindow("^Quillmere")).isEmpty(); }, "the main window",
                          ProgramReactsMs));
    ASSERT_TRUE(
        WaitUntil([&] { return !FindWindow("^Object Editor").isEmpty(); }, "the object editor", ProgramReactsMs));
    ASSERT_TRUE(WaitUntil([&] { return ShowsWhite(ViewArea()); }, "the view to be drawn", ProgramReactsMs));
  }

  // Clicks into the fractal list, which gives the main window the keyboard.
  void ClickIntoTheList() {
    const QRect w = WindowGeometry(FMainWindow);
    XdoTool({"mousemove", QString::number(w.left() + 60), QString::number(w.top() + 140), "click", "1"});
    ExpectFocusOn(FMainWindow);
  }

  // Waits until the X server gives the keys to AWindow.
  static void ExpectFocusOn(const QString& AWindow) {
    ASSERT_TRUE(WaitUntil([&] { return FocusedWindow() == AWindow; }, "the keyboard focus", ProgramReactsMs))
        << "the keyboard is at " << WindowName(FocusedWindow()) << ", not at " << WindowName(AWindow);
  }

  // Activates AWindow (a window manager's activation) and waits until it has the keyboard.
  static void Activate(const QString& AWindow) {
    XdoTool({"windowactivate", "--sync", AWindow});
    ExpectFocusOn(AWindow);
  }

  // The first visible window of the program whose title matches APattern, "" when none.
  QString FindWindow(const QString& APattern) const {
    const QString pid = QString::number(FProgram.processId());
    return RunTool("xdotool", {"search", "--all", "--onlyvisible", "--pid", pid, "--name", APattern})
        .split('\n', Qt::SkipEmptyParts)
        .value(0);
  }

  // Most of the 3D view: right of the controls, below the menu bar.
  QRect ViewArea() const {
    const QRect w = WindowGeometry(FMainWindow);
    return QRect(w.left() + 216 + 4, w.top() + 40, 640 - 8, w.height() - 40 - 8);
  }

  // Answers the quit question with Yes; the program ends.
  void QuitWithYes() {
    QString dialog;
    ASSERT_TRUE(
        WaitUntil([&] { return !(dialog = FindWindow("^Confirmation")).isEmpty(); }, "the question", ProgramReactsMs));
    EXPECT_EQ(WindowName(dialog), "Confirmation");
    // Without a window manager the question's window gets the keyboard from xdotool.
    ASSERT_TRUE(FocusOn(dialog, ProgramReactsMs)) << "the question did not get the keyboard";
    Key("alt+y");
    ASSERT_TRUE(FProgram.waitForFinished(ProgramReactsMs));
    EXPECT_EQ(FProgram.exitCode(), 0);
  }

  // Waits until the program has written the debug line ALine ACount times in all (it was started
  // with SeparateChannels).
  testing::AssertionResult WaitForDebugLine(const QString& ALine, int ACount) {
    return WaitUntil(
        [&] {
          FDebugOutput += QString::fromUtf8(FProgram.readAllStandardError());
          return FDebugOutput.count(ALine + "\n") >= ACount;
        },
        "the debug line \"" + ALine.toStdString() + "\" " + std::to_string(ACount) + " times", ProgramReactsMs);
  }

  QString FMainWindow;
  QString FDebugOutput;
};

}  // namespace

TEST_F(QuillmereEndToEnd, InitStepSaveAndQuit) {
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  // The window appears with an empty, white view.
  EXPECT_LT(ColouredPixels(ViewArea()), 10);

  ASSERT_NO_FATAL_FAILURE(ClickIntoTheList());
  Key("F9");
  Key("F8");
  EXPECT_TRUE(
      WaitUntil([&] { return ColouredPixels(ViewArea()) > 200; }, "coloured buffers in the view", ProgramReactsMs));

  Key("ctrl+s");
  EXPECT_TRUE(WaitUntil([&] { return Exists("vvariablefractal.vvf"); }, "the document file", ProgramReactsMs));
  Key("ctrl+s");
  EXPECT_TRUE(WaitUntil([&] { return Exists("vvariablefractal.vvf.bak.1"); }, "the first backup", ProgramReactsMs));

  // File > Exit asks "Quit application?"; Yes ends the program, which saves once more.
  Key("alt+f");
  Key("x");
  ASSERT_NO_FATAL_FAILURE(QuitWithYes());
  EXPECT_TRUE(Exists("vvariablefractal.vvf.bak.2"));
  EXPECT_FALSE(Exists("vvariablefractal.vvf.bak.3"));
}

// Edit brings the object editor to the front; the main window's keys pressed there work as in
// the main window.
TEST_F(QuillmereEndToEnd, F2ThenF8StepsAndCtrlSFromTheEditorSaves) {
  ASSERT_NO_FATAL_FAILURE(StartProgram(QProcess::SeparateChannels));
  ASSERT_NO_FATAL_FAILURE(ClickIntoTheList());
  Key("F9");
  ASSERT_TRUE(WaitForDebugLine("MixedSierpinski: Init()", 1)) << "no Init";

  Key("F2");
  const QString editor = FindWindow("^Object Editor");
  ASSERT_NO_FATAL_FAILURE(ExpectFocusOn(editor));
  ASSERT_TRUE(WaitForDebugLine("TIPropertyGrid.Selection := MixedSierpinski", 1)) << "Edit did not select the fractal";
  Key("F8");
  EXPECT_TRUE(WaitForDebugLine("MixedSierpinski: Iterate(doRender: False)", 1)) << "F8 in the editor did not step";
  Key("ctrl+s");
  EXPECT_TRUE(WaitUntil([&] { return Exists("vvariablefractal.vvf"); }, "the document file after Ctrl+S in the editor",
                        ProgramReactsMs));
  Key("F9");
  EXPECT_TRUE(WaitForDebugLine("MixedSierpinski: Init()", 2)) << "F9 in the editor did not initialise";
  // The keys left the editor where it was: in front, with the keyboard.
  EXPECT_EQ(FocusedWindow().toStdString(), editor.toStdString());

  // The editor in front covers the list; the keyboard goes back to the main window directly.
  ASSERT_TRUE(FocusOn(FMainWindow, ProgramReactsMs)) << "the main window did not get the keyboard";
  Key("alt+f");
  Key("x");
  ASSERT_NO_FATAL_FAILURE(QuitWithYes());
}

TEST_F(QuillmereEndToEnd, F9RightAfterStartShowsTheFiveBuffers) {
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  // No click first: the main window is the active one and its list has the keyboard.
  const QString active = RunTool("xdotool", {"getactivewindow"}).trimmed();
  if (!active.isEmpty()) {
    EXPECT_EQ(active.toStdString(), FMainWindow.toStdString()) << "active: " << WindowName(active);
  }
  ASSERT_NO_FATAL_FAILURE(ExpectFocusOn(FMainWindow));
  Key("F9");
  EXPECT_TRUE(WaitUntil([&] { return ShownBuffers(ViewArea()) == 5; }, "five buffers in the view", ProgramReactsMs))
      << "buffers shown: " << ShownBuffers(ViewArea());
}

TEST_F(QuillmereEndToEnd, TheWindowManagerSeesTheCaptionsAsTheyAre) {
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  EXPECT_EQ(WindowName(FindWindow("^Object Editor")), "Object Editor");
  // The frame rate replaces the caption at a fixed interval.
  const QRegularExpression withRate(R"(^Quillmere \(FPS: \d+\.\d FPS\)$)");
  std::string name;
  EXPECT_TRUE(WaitUntil(
      [&] {
        name = WindowName(FMainWindow);
        return withRate.match(QString::fromStdString(name)).hasMatch();
      },
      "the frame rate in the caption", ProgramReactsMs))
      << name;

  // Help > About, closed again with its Ok button (it has the focus).
  ASSERT_NO_FATAL_FAILURE(ClickIntoTheList());
  Key("alt+h");
  Key("a");
  QString about;
  ASSERT_TRUE(
      WaitUntil([&] { return !(about = FindWindow("^About")).isEmpty(); }, "the about window", ProgramReactsMs));
  EXPECT_EQ(WindowName(about), "About");
  ASSERT_TRUE(FocusOn(about, ProgramReactsMs)) << "the about window did not get the keyboard";
  Key("Return");
  EXPECT_TRUE(WaitUntil([&] { return FindWindow("^About").isEmpty(); }, "the about window to close", ProgramReactsMs));

  ASSERT_TRUE(FocusOn(FMainWindow, ProgramReactsMs)) << "the main window did not get the keyboard";
  Key("alt+f");
  Key("x");
  ASSERT_NO_FATAL_FAILURE(QuitWithYes());
}

TEST_F(QuillmereEndToEnd, TheLoadErrorMessageCarriesTheApplicationTitle) {
  {
    std::ofstream broken(Dir() / "vvariablefractal.vvf");
    broken << "object Root: TNoSuchClass\nend\n";
  }
  ASSERT_NO_FATAL_FAILURE(LaunchProgram());
  // The message comes before the main window.
  QString box;
  ASSERT_TRUE(WaitUntil([&] { return !(box = FindWindow("Quillmere")).isEmpty(); }, "the message", ProgramReactsMs));
  EXPECT_EQ(WindowName(box), "Quillmere");
  EXPECT_TRUE(FindWindow("^Object Editor").isEmpty());
  ASSERT_TRUE(FocusOn(box, ProgramReactsMs)) << "the message did not get the keyboard";
  Key("Return");
  ASSERT_TRUE(
      WaitUntil([&] { return !FindWindow("^Object Editor").isEmpty(); }, "the program to go on", ProgramReactsMs));
}

TEST_F(QuillmereEndToEnd, TheObjectEditorOffersOnlyItsCloseBoxAndClosingItHidesIt) {
  if (!WindowManagerRuns())
    GTEST_SKIP() << "the window's buttons are a window manager's (the openbox.* variant runs this)";
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  const QString editor = FindWindow("^Object Editor");
  const QString actions = RunTool("xprop", {"-id", editor, "-notype", "_NET_WM_ALLOWED_ACTIONS"});
  for (const char* allowed : {"_NET_WM_ACTION_CLOSE", "_NET_WM_ACTION_MOVE", "_NET_WM_ACTION_RESIZE"})
    EXPECT_TRUE(actions.contains(allowed)) << allowed << " missing: " << actions.toStdString();
  for (const char* refused :
       {"_NET_WM_ACTION_MINIMIZE", "_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT"})
    EXPECT_FALSE(actions.contains(refused)) << refused << " offered: " << actions.toStdString();

  // The window manager's close (Alt+F4 under openbox) only hides the editor; Edit shows it again.
  ASSERT_NO_FATAL_FAILURE(Activate(editor));
  Key("alt+F4");
  EXPECT_TRUE(WaitUntil([&] { return FindWindow("^Object Editor").isEmpty(); }, "the editor to hide", ProgramReactsMs));
  EXPECT_EQ(FProgram.state(), QProcess::Running);
  EXPECT_TRUE(FindWindow("^Confirmation").isEmpty());
  ASSERT_NO_FATAL_FAILURE(Activate(FMainWindow));
  Key("F2");
  EXPECT_TRUE(
      WaitUntil([&] { return !FindWindow("^Object Editor").isEmpty(); }, "Edit to show the editor", ProgramReactsMs));

  ASSERT_NO_FATAL_FAILURE(Activate(FMainWindow));
  Key("alt+f");
  Key("x");
  ASSERT_NO_FATAL_FAILURE(QuitWithYes());
}
