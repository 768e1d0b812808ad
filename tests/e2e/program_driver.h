#pragma once
// Driving the built program through the X server: xdotool for keys, clicks and window lookup,
// and a wait that keeps this process's own event loop running.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QThread>
#include <functional>

namespace program_driver {

inline bool WaitFor(const std::function<bool()>& Condition, int Milliseconds) {
  for (int waited = 0; waited < Milliseconds; waited += 100) {
    if (Condition()) return true;
    QThread::msleep(100);
    QCoreApplication::processEvents();
  }
  return Condition();
}

inline bool HasXdoTool() { return QProcess::execute("xdotool", {"version"}) == 0; }

// Runs xdotool and returns its output; a failure fails the test.
inline QString XdoTool(const QStringList& Args) {
  QProcess p;
  p.start("xdotool", Args);
  bool finished = p.waitForFinished(10000);
  EXPECT_TRUE(finished) << Args.join(' ').toStdString();
  EXPECT_EQ(p.exitCode(), 0) << Args.join(' ').toStdString() << ": " << p.readAllStandardError().toStdString();
  return QString::fromUtf8(p.readAllStandardOutput());
}

inline void Key(const char* Keys) {
  XdoTool({"key", Keys});
  QThread::msleep(300);
}

// The first visible window whose title matches the pattern, or an empty string.
inline QString VisibleWindow(const QString& TitlePattern) {
  QProcess p;
  p.start("xdotool", {"search", "--onlyvisible", "--name", TitlePattern});
  p.waitForFinished(5000);
  return QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts).value(0);
}

// Waits for such a window and gives it the keyboard; its id, or empty after the time is up.
inline QString FocusWindow(const QString& TitlePattern, int Milliseconds) {
  QString window;
  if (!WaitFor([&] { return !(window = VisibleWindow(TitlePattern)).isEmpty(); }, Milliseconds)) return {};
  // A window manager activates it; without one the focus is set directly.
  QProcess activate;
  activate.start("xdotool", {"windowactivate", window});
  activate.waitForFinished(5000);
  XdoTool({"windowfocus", window});
  QThread::msleep(300);
  return window;
}

}  // namespace program_driver
