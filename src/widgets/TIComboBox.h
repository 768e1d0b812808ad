#pragma once
// TTIComboBox: a drop-down list bound to an enumeration (or Boolean) published property. Binding
// fills it with the type's value names in order ("amLast", "amFirst", "amAll"); choosing one by
// the user writes its value; a reload only shows the value. It has a compact look (narrow arrow,
// thin margins), and its font shrinks where needed so that every value name fits its width; the
// list that drops down shows its names in the same font as the closed box.
#include <QComboBox>

#include "widgets/PropertyLink.h"

class TTIComboBox : public QComboBox {
  Q_OBJECT

public:
  explicit TTIComboBox(QWidget* AParent = nullptr);

  TPropertyLink& Link() { return FLink; }

protected:
  void resizeEvent(QResizeEvent* AEvent) override;
  void changeEvent(QEvent* AEvent) override;

private:
  void FitNames();
  void GiveFontToPopup();
  void TakeNamesFromProperty();
  void Load();
  void Save();
  void UserChose(int AIndex);

  TPropertyLink FLink;
  int FLoadedIndex = -1;
};
