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

TCompactComboStyle::TCompactComboStyle() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {
  setParent(qApp);
}

TCompactComboStyle* TCompactComboStyle::Instance() {
  static QPointer<TCompactComboStyle> instance;
  if (!instance) instance = new TCompactComboStyle();
  return instance;
}

QRect TCompactComboStyle::subControlRect(ComplexControl Control, const QStyleOptionComplex* Option, SubControl Sub,
                                         const QWidget* Widget) const {
  if (Control != CC_ComboBox) return QProxyStyle::subControlRect(Control, Option, Sub, Widget);
  const QRect r = Option->rect;
  switch (Sub) {
    case SC_ComboBoxArrow:
      return visualRect(Option->direction, r, QRect(r.right() + 1 - ArrowWidth, r.top(), ArrowWidth, r.height()));
    case SC_ComboBoxEditField:
      return visualRect(
          Option->direction, r,
          QRect(r.left() + TextMargin, r.top() + 2, r.width() - ArrowWidth - TextMargin - 1, r.height() - 4));
    default:
      return QProxyStyle::subControlRect(Control, Option, Sub, Widget);
  }
}

int ComboTextWidth(const QComboBox* Combo) {
  QStyleOptionComboBox option;
  option.initFrom(Combo);
  option.rect = QRect(QPoint(0, 0), Combo->size());
  // The label is drawn one pixel inside the edit field on either side.
  return Combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, Combo).width() - 2;
}
