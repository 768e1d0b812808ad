#pragma once
// The built program's windows as the X server and a window manager see them: found by the
// program's process id and their titles, with the title the window manager shows
// (_NET_WM_NAME), the client area's place and size, and the frame a window manager put around
// it (_NET_FRAME_EXTENTS).
#include <QMargins>
#include <QRect>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <string>

#include "program_driver.h"

namespace program_windows {

// The visible windows of process APid whose title matches APattern, in the order xdotool finds them.
inline QStringList Windows(qint64 APid, const QString& APattern) {
  return program_driver::RunTool(
             "xdotool", {"search", "--all", "--onlyvisible", "--pid", QString::number(APid), "--name", APattern})
      .split('\n', Qt::SkipEmptyParts);
}

// The title that the window manager shows: the window's _NET_WM_NAME.
inline std::string WindowName(const QString& AWindow) {
  const QString out = program_driver::RunTool("xprop", {"-id", AWindow, "-notype", "_NET_WM_NAME"});
  const qsizetype quote = out.indexOf('"');
  if (quote < 0) return {};
  QString name = out.mid(quote + 1).trimmed();
  name.chop(1);  // the closing quote
  return name.replace("\\\"", "\"").toStdString();
}

// Where a window's client area stands on the screen.
inline QRect WindowGeometry(const QString& AWindow) {
  const QString out = program_driver::RunTool("xwininfo", {"-id", AWindow});
  auto value = [&](const char* ALabel) {
    const QRegularExpressionMatch m = QRegularExpression(QString(ALabel) + R"(:\s*(-?\d+))").match(out);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
  };
  return QRect(value("Absolute upper-left X"), value("Absolute upper-left Y"), value("Width"), value("Height"));
}

// The frame around the client area (left, top: the title bar, right, bottom); null margins
// while no window manager has framed it.
inline QMargins FrameExtents(const QString& AWindow) {
  const QString out = program_driver::RunTool("xprop", {"-id", AWindow, "-notype", "_NET_FRAME_EXTENTS"});
  const QRegularExpressionMatch m = QRegularExpression(R"(=\s*(\d+),\s*(\d+),\s*(\d+),\s*(\d+))").match(out);
  if (!m.hasMatch()) return {};
  return QMargins(m.captured(1).toInt(), m.captured(3).toInt(), m.captured(2).toInt(), m.captured(4).toInt());
}

inline QString ActiveWindow() { return program_driver::RunTool("xdotool", {"getactivewindow"}).trimmed(); }

}  // namespace program_windows
