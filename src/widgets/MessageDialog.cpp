#include "widgets/MessageDialog.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QPointer>
#include <QSpacerItem>

namespace {

// A window manager's title bar: the window icon and the minimise, maximise and close buttons,
// each about as wide as the bar is high, beside the caption, with a margin on either side of it.
constexpr int TitleBarButtons = 4;
constexpr int TitleMargin = 8;

}  // namespace

int TitleBarWidth(const QWidget* AWidget, const QString& ACaption) {
  QFont bold = AWidget->font();
  bold.setBold(true);
  const QFontMetrics metrics(bold);
  // A title bar is about twice as high as a line of its font.
  const int buttonSize = 2 * metrics.height();
  return metrics.horizontalAdvance(ACaption) + 2 * TitleMargin + TitleBarButtons * buttonSize;
}

void FitWidthToCaption(QMessageBox* ABox) {
  // A message box computes its size from its layout's minimum size, which a spacer across the
  // whole grid raises.
  auto* grid = qobject_cast<QGridLayout*>(ABox->layout());
  if (!grid) return;
  const int width = TitleBarWidth(ABox, ABox->windowTitle());
  grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                grid->columnCount());
}

int ExecMessageBox(QMessageBox& ABox) {
  const QPointer<QWidget> active = QApplication::activeWindow();
  const int result = ABox.exec();
  if (active && active->isVisible()) active->activateWindow();
  return result;
}

QMessageBox::StandardButton MessageDlg(QWidget* AParent, const QString& ACaption, const QString& AText,
                                       QMessageBox::Icon AIcon, QMessageBox::StandardButtons AButtons,
                                       QMessageBox::StandardButton ADefaultButton) {
  QMessageBox box(AIcon, ACaption, AText, AButtons, AParent);
  box.setDefaultButton(ADefaultButton);
  FitWidthToCaption(&box);
  const int result = ExecMessageBox(box);
  return AButtons.testFlag(static_cast<QMessageBox::StandardButton>(result))
             ? static_cast<QMessageBox::StandardButton>(result)
             : QMessageBox::NoButton;
}
