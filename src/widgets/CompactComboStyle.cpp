/*
 * Narrows a combo box's arrow and margins by overriding only the combo box sub-control rectangles
 * of a proxy style; everything else goes to the base style.
 */
#include "widgets/CompactComboStyle.h"

#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QStyleFactory>
#include <QStyleOptionComboBox>

namespace {

constexpr int ArrowWidth = 13;
constexpr int TextMargin = 3;

}  // namespace

// The base is a new style made by the name of the application's current style, which the proxy
// takes ownership of; parented to qApp, the proxy is deleted with the application.
TCompactComboStyle::TCompactComboStyle() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {
  setParent(qApp);
}

TCompactComboStyle* TCompactComboStyle::Instance() {
  static QPointer<TCompactComboStyle> instance;
  // QPointer turns null once the style is deleted, so a later call makes a new one.
  if (!instance) instance = new TCompactComboStyle();
  return instance;
}

QRect TCompactComboStyle::subControlRect(ComplexControl AControl, const QStyleOptionComplex* AOption, SubControl ASub,
                                         const QWidget* AWidget) const {
  if (AControl != CC_ComboBox) return QProxyStyle::subControlRect(AControl, AOption, ASub, AWidget);
  const QRect r = AOption->rect;
  switch (ASub) {
    case SC_ComboBoxArrow:
      // For a 120x22 combo box the arrow spans x 107..119 and the edit field x 3..105 at y 2, 18
      // high; visualRect mirrors both for right-to-left.
      return visualRect(AOption->direction, r, QRect(r.right() + 1 - ArrowWidth, r.top(), ArrowWidth, r.height()));
    case SC_ComboBoxEditField:
      return visualRect(
          AOption->direction, r,
          QRect(r.left() + TextMargin, r.top() + 2, r.width() - ArrowWidth - TextMargin - 1, r.height() - 4));
    default:
      return QProxyStyle::subControlRect(AControl, AOption, ASub, AWidget);
  }
}

int ComboTextWidth(const QComboBox* ACombo) {
  QStyleOptionComboBox option;
  option.initFrom(ACombo);
  // With the compact style a 120-wide combo box leaves 103 - 2 = 101 pixels for the text.
  option.rect = QRect(QPoint(0, 0), ACombo->size());
  // The label is drawn one pixel inside the edit field on either side.
  return ACombo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, ACombo).width() -
         2;
}
