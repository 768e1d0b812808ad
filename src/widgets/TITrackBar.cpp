/*
 * Binds a horizontal slider to an ordinal property through its link. The link calls
 * TakeRangeFromProperty when the binding changes, Load to show the value and Save to write the
 * slider position. A handle release, a key, a wheel turn or a mouse release each end in
 * FinishUserEdit. That calls EditingDone only when the handle is up and the value differs from the
 * one last loaded.
 */
#include "widgets/TITrackBar.h"

#include <QSignalBlocker>

#include "platform/TypeInfo.h"

TTITrackBar::TTITrackBar(QWidget* AParent) : QSlider(Qt::Horizontal, AParent) {
  setRange(0, 1);
  setTickPosition(QSlider::TicksAbove);
  setTickInterval(1);
  setPageStep(1);
  FLink.OnBindingChanged = TEvent<>(this, &TTITrackBar::TakeRangeFromProperty);
  FLink.OnLoadFromProperty = TEvent<>(this, &TTITrackBar::Load);
  FLink.OnSaveToProperty = TEvent<>(this, &TTITrackBar::Save);
  connect(this, &QSlider::sliderReleased, this, &TTITrackBar::FinishUserEdit);
}

void TTITrackBar::TakeRangeFromProperty() {
  const TTypeInfo* type = FLink.PropType();
  if (!type) return;
  switch (type->Kind) {
    case TTypeKind::tkInteger:
    case TTypeKind::tkBool:
    case TTypeKind::tkEnumeration: {
      const QSignalBlocker blocker(this);
      // MinValue and MaxValue are cut to int. Other kinds keep the previous range. Signals are
      // blocked because narrowing the range can move the value.
      setRange(static_cast<int>(type->MinValue), static_cast<int>(type->MaxValue));
      break;
    }
    default:
      break;
  }
}

void TTITrackBar::Load() {
  const QSignalBlocker blocker(this);
  // setValue clamps the ordinal into the range taken at binding, so FLoadedValue records the
  // clamped value, not the raw one.
  if (FLink.IsBound() && FLink.PropInfo()->GetOrd) setValue(static_cast<int>(FLink.GetOrdValue()));
  FLoadedValue = value();
}

void TTITrackBar::Save() { FLink.SetOrdValue(value()); }

void TTITrackBar::FinishUserEdit() {
  if (FLink.IsLoading() || isSliderDown() || value() == FLoadedValue) return;
  FLink.EditingDone();
}

void TTITrackBar::keyPressEvent(QKeyEvent* AEvent) {
  QSlider::keyPressEvent(AEvent);
  FinishUserEdit();
}

void TTITrackBar::wheelEvent(QWheelEvent* AEvent) {
  QSlider::wheelEvent(AEvent);
  FinishUserEdit();
}

void TTITrackBar::mouseReleaseEvent(QMouseEvent* AEvent) {
  // Releasing the handle emits sliderReleased (handled above); a click on the groove pages.
  QSlider::mouseReleaseEvent(AEvent);
  FinishUserEdit();
}
