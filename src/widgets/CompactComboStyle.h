#pragma once
// The look of the small drop-down lists of the main window: the application's style with a
// narrow arrow button and thin margins, so that the text keeps most of a combo box's width.
// One style object serves every combo box; it belongs to the application object.
#include <QProxyStyle>

class TCompactComboStyle : public QProxyStyle {
public:
  // The shared instance, made on first use over the application's style.
  static TCompactComboStyle* Instance();

  QRect subControlRect(ComplexControl AControl, const QStyleOptionComplex* AOption, SubControl ASub,
                       const QWidget* AWidget) const override;

private:
  TCompactComboStyle();
};

// The room a combo box of this look leaves for the text of its current entry.
class QComboBox;
int ComboTextWidth(const QComboBox* ACombo);
