#pragma once
// TTIFloatSpinEdit: a spin box bound to a Single published property. The increment, minimum and
// maximum are QDoubleSpinBox's singleStep, minimum and maximum. The property is written when
// the user finishes typing (Enter or leaving the field) and after each step (arrow buttons, the
// Up/Down and Page keys, the wheel); a reload only shows the value.
#include <QDoubleSpinBox>

#include "widgets/PropertyLink.h"

class TTIFloatSpinEdit : public QDoubleSpinBox {
  Q_OBJECT

public:
  explicit TTIFloatSpinEdit(QWidget* AParent = nullptr);

  TPropertyLink& Link() { return FLink; }

  void stepBy(int ASteps) override;

private:
  void Load();
  void Save();
  void FinishUserEdit();

  TPropertyLink FLink;
  double FLoadedValue = 0.0;
};
