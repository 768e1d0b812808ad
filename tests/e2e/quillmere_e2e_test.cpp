// The built program as a new user meets it: started in an empty directory, driven by real key
// presses and mouse clicks through the X server (xdotool), its view read back from the screen.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QThread>
#include <filesystem>
#include <functional>
#include <stdlib.h>

namespace fs = std::filesystem;

namespace {

// Where the main window and its view stand on the screen (the window's stored position; no
// window manager moves it under Xvfb).
constexpr int WindowLeft = 369, WindowTop = 328;
constexpr int ViewLeft = WindowLeft + 216, ViewWidth = 640, ViewHeight = 440;

bool WaitFor(const std::function<bool()>& Condition, int Milliseconds) {
  for (int waited = 0; waited < Milliseconds; waited += 100) {
    if (Condition()) return true;
    QThread::msleep(100);
    QCoreApplication::processEvents();
  }
  return Condition();
}

void XdoTool(const QStringList& Args) {
  QProcess p;
  p.start("xdotool", Args);
  ASSERT_TRUE(p.waitForFinished(10000)) << Args.join(' ').toStdString();
  ASSERT_EQ(p.exitCode(), 0) << Args.join(' ').toStdString() << ": " << p.readAllStandardError().toStdString();
}

void Key(const char* Keys) {
  XdoTool({"key", Keys});
  QThread::msleep(300);
}

// Pixels of the view that are neither white nor grey: the coloured buffers.
int ColouredPixels() {
  QImage shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
  int coloured = 0;
  for (int y = WindowTop + 40; y < WindowTop + 40 + ViewHeight; y += 2)
    for (int x = ViewLeft; x < ViewLeft + ViewWidth; x += 2) {
      const QColor c = shot.pixelColor(x, y);
      const int spread = std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()});
      coloured += spread > 80;
    }
  return coloured;
}

class QuillmereEndToEnd : public ::testing::Test {
protected:
  void SetUp() override {
    std::string templ = (fs::temp_directory_path() / "quillmere-e2e-XXXXXX").string();
    ASSERT_NE(mkdtemp(templ.data()), nullptr);
    FDir = templ;
  }
  void TearDown() override {
    if (FProgram.state() != QProcess::NotRunning) {
      FProgram.kill();
      FProgram.waitForFinished(5000);
    }
    std::error_code ec;
    fs::remove_all(FDir, ec);
  }
  bool Exists(const char* Name) const { return fs::is_regular_file(FDir / Name); }

  fs::path FDir;
  QProcess FProgram;
};

}  // namespace

TEST_F(QuillmereEndToEnd, InitStepSaveAndQuit) {
  if (QProcess::execute("xdotool", {"version"}) != 0) GTEST_SKIP() << "xdotool is not installed";
  FProgram.setWorkingDirectory(QString::fromStdString(FDir.string()));
  FProgram.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  FProgram.start(QM_QUILLMERE_EXECUTABLE, {});
  ASSERT_TRUE(FProgram.waitForStarted(10000));

  // The window appears with an empty, white view.
  ASSERT_TRUE(WaitFor([] {
    QProcess p;
    p.start("xdotool", {"search", "--name", "^Quillmere"});
    p.waitForFinished(5000);
    return !p.readAllStandardOutput().trimmed().isEmpty();
  }, 15000));
  QThread::msleep(1000);
  EXPECT_LT(ColouredPixels(), 10);

  // A click into the fractal list gives the window the keyboard.
  XdoTool({"mousemove", QString::number(WindowLeft + 60), QString::number(WindowTop + 140), "click", "1"});
  QThread::msleep(300);
  Key("F9");
  Key("F8");
  EXPECT_TRUE(WaitFor([] { return ColouredPixels() > 200; }, 10000)) << "no coloured buffers in the view";

  Key("ctrl+s");
  EXPECT_TRUE(WaitFor([&] { return Exists("vvariablefractal.vvf"); }, 5000));
  Key("ctrl+s");
  EXPECT_TRUE(WaitFor([&] { return Exists("vvariablefractal.vvf.bak.1"); }, 5000));

  // File > Exit asks "Quit application?"; Yes ends the program, which saves once more.
  Key("alt+f");
  Key("x");
  // Without a window manager the question's window gets the keyboard from xdotool.
  QString dialog;
  ASSERT_TRUE(WaitFor([&] {
    QProcess p;
    p.start("xdotool", {"search", "--name", "^Confirmation"});
    p.waitForFinished(5000);
    dialog = QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts).value(0);
    return !dialog.isEmpty();
  }, 10000)) << "no question";
  XdoTool({"windowfocus", dialog});
  QThread::msleep(300);
  Key("alt+y");
  ASSERT_TRUE(FProgram.waitForFinished(15000));
  EXPECT_EQ(FProgram.exitCode(), 0);
  EXPECT_TRUE(Exists("vvariablefractal.vvf.bak.2"));
  EXPECT_FALSE(Exists("vvariablefractal.vvf.bak.3"));
}
