#pragma once
// Fitting text into the fixed sizes of a window's stored layout: a widget's font is made just
// small enough that its texts fit the room its place leaves them. The font never grows, and
// never goes below MinimumFitPointSize.
#include <QSize>
#include <QStringList>

class QWidget;

inline constexpr double MinimumFitPointSize = 6.0;

// The widest of Texts in W's font is at most Width pixels afterwards (or the font is at its
// minimum).
void FitFontToWidth(QWidget* W, const QStringList& Texts, int Width);

// Lines, one under the other, fit a box of Room: each line at most Room.width() pixels wide and
// all of them, at the font's line spacing, at most Room.height() pixels high.
void FitFontToLines(QWidget* W, const QStringList& Lines, const QSize& Room);
