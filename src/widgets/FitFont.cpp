/*
 * Shrinks a widget's point size in half-point steps until its texts fit a width or a box,
 * measuring each candidate size with its own font metrics.
 */
#include "widgets/FitFont.h"

#include <QFontMetrics>
#include <QWidget>
#include <functional>

namespace {

constexpr double FitStep = 0.5;

int WidestText(const QFontMetrics& AMetrics, const QStringList& ATexts) {
  int widest = 0;
  for (const QString& t : ATexts) widest = std::max(widest, AMetrics.horizontalAdvance(t));
  return widest;
}

// Lowers AWidget's point size in small steps until AFits holds for its metrics.
void ShrinkUntil(QWidget* AWidget, const std::function<bool(const QFontMetrics&)>& AFits) {
  QFont font = AWidget->font();
  if (font.pointSizeF() <= 0) return;  // a pixel-sized font is left as it is
  // A 9 pt font tries 9, 8.5, 8 and so on, and stops at 6 even if the texts still do not fit.
  while (!AFits(QFontMetrics(font)) && font.pointSizeF() - FitStep >= MinimumFitPointSize)
    font.setPointSizeF(font.pointSizeF() - FitStep);
  if (font != AWidget->font()) AWidget->setFont(font);
}

}  // namespace

void FitFontToWidth(QWidget* AWidget, const QStringList& ATexts, int AWidth) {
  ShrinkUntil(AWidget, [&](const QFontMetrics& AMetrics) { return WidestText(AMetrics, ATexts) <= AWidth; });
}

void FitFontToLines(QWidget* AWidget, const QStringList& ALines, const QSize& ARoom) {
  ShrinkUntil(AWidget, [&](const QFontMetrics& AMetrics) {
    // Three lines at a line spacing of 15 need 45 pixels of height.
    return WidestText(AMetrics, ALines) <= ARoom.width() && AMetrics.lineSpacing() * ALines.size() <= ARoom.height();
  });
}
