/*
 * The link calls Load to show the property and Save to write the spin box's value, narrowed to
 * float. FinishUserEdit runs on editingFinished and after every step. It calls EditingDone on the
 * link only when the value differs from the one last loaded.
 */
#include "widgets/TIFloatSpinEdit.h"

#include <QSignalBlocker>

#include "platform/TypeInfo.h"

TTIFloatSpinEdit::TTIFloatSpinEdit(QWidget* AParent) : QDoubleSpinBox(AParent) {
  setDecimals(2);
  FLink.OnLoadFromProperty = TEvent<>(this, &TTIFloatSpinEdit::Load);
  FLink.OnSaveToProperty = TEvent<>(this, &TTIFloatSpinEdit::Save);
  connect(this, &QDoubleSpinBox::editingFinished, this, &TTIFloatSpinEdit::FinishUserEdit);
}

void TTIFloatSpinEdit::Load() {
  const QSignalBlocker blocker(this);
  if (FLink.IsBound() && FLink.PropInfo()->GetFloat) setValue(FLink.GetFloatValue());
  // This is read after setValue, so later edits are compared with the value as clamped to the
  // range and rounded to two decimals.
  FLoadedValue = value();
}

void TTIFloatSpinEdit::Save() { FLink.SetFloatValue(static_cast<float>(value())); }

void TTIFloatSpinEdit::FinishUserEdit() {
  // An unchanged field (focus merely passing through) writes nothing.
  if (FLink.IsLoading() || value() == FLoadedValue) return;
  FLink.EditingDone();
}

void TTIFloatSpinEdit::stepBy(int ASteps) {
  QDoubleSpinBox::stepBy(ASteps);
  FinishUserEdit();
}
