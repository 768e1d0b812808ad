#pragma once
// Fitting text into the fixed sizes of a window's stored layout: a widget's font is made just
// small enough that its texts fit the room its place leaves them. The font never grows, and
// never goes below MinimumFitPointSize.
#include <QSize>
#include <QStringList>

class QWidget;

inline constexpr double MinimumFitPointSize = 6.0;

// The widest of ATexts in AWidget's font is at most AWidth pixels afterwards (or the font is at its
// minimum).
void FitFontToWidth(QWidget* AWidget, const QStringList& ATexts, int AWidth);

// ALines, one under the other, fit a box of ARoom: each line at most ARoom.width() pixels wide and
// all of them, at the font's line spacing, at most ARoom.height() pixels high.
void FitFontToLines(QWidget* AWidget, const QStringList& ALines, const QSize& ARoom);
