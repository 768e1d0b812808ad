#pragma once
// Driving the built program through the X server: xdotool for keys, clicks, window lookup and
// the keyboard focus, xprop for whether a window manager runs. Nothing here waits a fixed time:
// a step that needs the program to have reacted waits for what the reaction shows (a window, a
// title, the focus, a file, a pixel) through WaitUntil (support/wait.h), which keeps this
// process's own event loop running.
#include <gtest/gtest.h>

#include <QProcess>
#include <QString>
#include <QStringList>

#include "support/wait.h"

namespace program_driver {

// How long a test waits at most for the program to show what it waits for (a window, a title,
// the focus, a file): generous, since a wait ends as soon as the reaction shows, and the program
// of the sanitizer build on a busy machine is ten times as slow as a release build.
inline constexpr int ProgramReactsMs = 60000;

// Runs a tool to its end and gives its standard output ("" when it failed).
inline QString RunTool(const QString& ATool, const QStringList& AArgs) {
  QProcess p;
  p.start(ATool, AArgs);
  if (!p.waitForFinished(10000) || p.exitCode() != 0) return {};
  return QString::fromUtf8(p.readAllStandardOutput());
}

inline bool HasXdoTool() { return QProcess::execute("xdotool", {"version"}) == 0; }

// Whether a window manager manages the display now. The root window's _NET_SUPPORTING_WM_CHECK
// outlives a window manager that has gone (the server keeps root properties), so the window it
// names must still exist and name itself.
inline bool WindowManagerRuns() {
  const auto checkWindow = [](const QStringList& AWhere) {
    const QString out = RunTool("xprop", AWhere + QStringList{"_NET_SUPPORTING_WM_CHECK"});
    const qsizetype at = out.indexOf("window id # ");
    return at < 0 ? QString() : out.mid(at + 12).trimmed();
  };
  const QString id = checkWindow({"-root"});
  return !id.isEmpty() && checkWindow({"-id", id}) == id;
}

// Runs xdotool to its end; a failure is a fatal failure of the test.
inline void XdoTool(const QStringList& AArgs) {
  QProcess p;
  p.start("xdotool", AArgs);
  ASSERT_TRUE(p.waitForFinished(10000)) << AArgs.join(' ').toStdString();
  ASSERT_EQ(p.exitCode(), 0) << AArgs.join(' ').toStdString() << ": " << p.readAllStandardError().toStdString();
}

// Presses and releases AKeys on the window that has the keyboard focus. Returns once the X
// server has the key events; the program handles them in order with the events before them, in
// its own time, so a step that needs their effect waits for it.
inline void Key(const char* AKeys) { XdoTool({"key", AKeys}); }

// The window that has the keyboard focus (its client window, not a child), or an empty string.
inline QString FocusedWindow() { return RunTool("xdotool", {"getwindowfocus"}).trimmed(); }

// Gives AWindow the keyboard focus and waits until the X server reports it there; false when the
// time is up first.
inline bool FocusOn(const QString& AWindow, int AMilliseconds) {
  if (FocusedWindow() == AWindow) return true;
  QProcess focus;
  focus.start("xdotool", {"windowfocus", AWindow});
  focus.waitForFinished(5000);
  return static_cast<bool>(WaitUntil([&] { return FocusedWindow() == AWindow; },
                                     "the keyboard focus on " + AWindow.toStdString(), AMilliseconds));
}

// The first visible window whose title matches the pattern, or an empty string.
inline QString VisibleWindow(const QString& ATitlePattern) {
  QProcess p;
  p.start("xdotool", {"search", "--onlyvisible", "--name", ATitlePattern});
  p.waitForFinished(5000);
  return QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts).value(0);
}

// Waits for such a window and gives it the keyboard; its id, or empty after the time is up
// (also when the window does not get the focus).
inline QString FocusWindow(const QString& ATitlePattern, int AMilliseconds) {
  QString window;
  if (!WaitUntil([&] { return !(window = VisibleWindow(ATitlePattern)).isEmpty(); },
                 "a window titled " + ATitlePattern.toStdString(), AMilliseconds))
    return {};
  // A window manager activates it; without one the focus is set directly.
  QProcess activate;
  activate.start("xdotool", {"windowactivate", window});
  activate.waitForFinished(5000);
  return FocusOn(window, AMilliseconds) ? window : QString();
}

}  // namespace program_driver
