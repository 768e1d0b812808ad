#include "widgets/FitFont.h"

#include <QFontMetrics>
#include <QWidget>
#include <functional>

namespace {

constexpr double FitStep = 0.5;

int WidestText(const QFontMetrics& Metrics, const QStringList& Texts) {
  int widest = 0;
  for (const QString& t : Texts) widest = std::max(widest, Metrics.horizontalAdvance(t));
  return widest;
}

// Lowers W's point size in small steps until Fits holds for its metrics.
void ShrinkUntil(QWidget* W, const std::function<bool(const QFontMetrics&)>& Fits) {
  QFont font = W->font();
  if (font.pointSizeF() <= 0) return;  // a pixel-sized font is left as it is
  while (!Fits(QFontMetrics(font)) && font.pointSizeF() - FitStep >= MinimumFitPointSize)
    font.setPointSizeF(font.pointSizeF() - FitStep);
  if (font != W->font()) W->setFont(font);
}

}  // namespace

void FitFontToWidth(QWidget* W, const QStringList& Texts, int Width) {
  ShrinkUntil(W, [&](const QFontMetrics& M) { return WidestText(M, Texts) <= Width; });
}

void FitFontToLines(QWidget* W, const QStringList& Lines, const QSize& Room) {
  ShrinkUntil(W, [&](const QFontMetrics& M) {
    return WidestText(M, Lines) <= Room.width() && M.lineSpacing() * Lines.size() <= Room.height();
  });
}
