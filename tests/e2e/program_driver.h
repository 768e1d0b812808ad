#pragma once
// Driving the built program through the X server: xdotool for keys, clicks, window lookup and
// the keyboard focus, xprop for whether a window manager runs, and a wait that keeps this
// process's own event loop running. Nothing here waits a fixed time: a step that needs the
// program to have reacted waits for what the reaction shows (a window, a title, the focus, a
// file, a pixel).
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

// Runs a tool to its end and gives its standard output ("" when it failed).
inline QString RunTool(const QString& Tool, const QStringList& Args) {
  QProcess p;
  p.start(Tool, Args);
  if (!p.waitForFinished(10000) || p.exitCode() != 0) return {};
  return QString::fromUtf8(p.readAllStandardOutput());
}

inline bool HasXdoTool() { return QProcess::execute("xdotool", {"version"}) == 0; }

// Whether a window manager manages the display now. The root window's _NET_SUPPORTING_WM_CHECK
// outlives a window manager that has gone (the server keeps root properties), so the window it
// names must still exist and name itself.
inline bool WindowManagerRuns() {
  const auto checkWindow = [](const QStringList& Where) {
    const QString out = RunTool("xprop", Where + QStringList{"_NET_SUPPORTING_WM_CHECK"});
    const qsizetype at = out.indexOf("window id # ");
    return at < 0 ? QString() : out.mid(at + 12).trimmed();
  };
  const QString id = checkWindow({"-root"});
  return !id.isEmpty() && checkWindow({"-id", id}) == id;
}

// Runs xdotool to its end; a failure is a fatal failure of the test.
inline void XdoTool(const QStringList& Args) {
  QProcess p;
  p.start("xdotool", Args);
  ASSERT_TRUE(p.waitForFinished(10000)) << Args.join(' ').toStdString();
  ASSERT_EQ(p.exitCode(), 0) << Args.join(' ').toStdString() << ": " << p.readAllStandardError().toStdString();
}

// Presses and releases Keys on the window that has the keyboard focus. Returns once the X
// server has the key events; the program handles them in order with the events before them, in
// its own time, so a step that needs their effect waits for it.
inline void Key(const char* Keys) { XdoTool({"key", Keys}); }

// The window that has the keyboard focus (its client window, not a child), or an empty string.
inline QString FocusedWindow() { return RunTool("xdotool", {"getwindowfocus"}).trimmed(); }

// Gives Window the keyboard focus and waits until the X server reports it there; false when the
// time is up first.
inline bool FocusOn(const QString& Window, int Milliseconds) {
  if (FocusedWindow() == Window) return true;
  QProcess focus;
  focus.start("xdotool", {"windowfocus", Window});
  focus.waitForFinished(5000);
  return WaitFor([&] { return FocusedWindow() == Window; }, Milliseconds);
}

// The first visible window whose title matches the pattern, or an empty string.
inline QString VisibleWindow(const QString& TitlePattern) {
  QProcess p;
  p.start("xdotool", {"search", "--onlyvisible", "--name", TitlePattern});
  p.waitForFinished(5000);
  return QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts).value(0);
}

// Waits for such a window and gives it the keyboard; its id, or empty after the time is up
// (also when the window does not get the focus).
inline QString FocusWindow(const QString& TitlePattern, int Milliseconds) {
  QString window;
  if (!WaitFor([&] { return !(window = VisibleWindow(TitlePattern)).isEmpty(); }, Milliseconds)) return {};
  // A window manager activates it; without one the focus is set directly.
  QProcess activate;
  activate.start("xdotool", {"windowactivate", window});
  activate.waitForFinished(5000);
  return FocusOn(window, Milliseconds) ? window : QString();
}

}  // namespace program_driver
