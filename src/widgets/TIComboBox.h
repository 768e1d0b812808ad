#pragma once
// TTIComboBox: a drop-down list bound to an enumeration (or Boolean) published property. Binding
// fills it with the type's value names in order ("amLast", "amFirst", "amAll"); choosing one by
// the user writes its value; a reload only shows the value.
#include <QComboBox>

#include "widgets/PropertyLink.h"

class TTIComboBox : public QComboBox {
  Q_OBJECT

public:
  explicit TTIComboBox(QWidget* Parent = nullptr);

  TPropertyLink& Link() { return FLink; }

private:
  void TakeNamesFromProperty();
  void Load();
  void Save();

  TPropertyLink FLink;
  int FLoadedIndex = -1;
};
