#pragma once
// TTITrackBar: a horizontal slider bound to an ordinal published property. Binding takes the
// range from the property's type (MinValue..MaxValue: 0..20 for a TLambdaInt); before binding
// the range is 0..1. The scale is drawn on top. The property is written when the user finishes
// an edit: when the handle is released after a drag, and after each key, wheel or page step;
// never while dragging and never during a reload.
#include <QSlider>

#include "widgets/PropertyLink.h"

class TTITrackBar : public QSlider {
  Q_OBJECT

public:
  explicit TTITrackBar(QWidget* AParent = nullptr);

  TPropertyLink& Link() { return FLink; }

protected:
  void keyPressEvent(QKeyEvent* AEvent) override;
  void wheelEvent(QWheelEvent* AEvent) override;
  void mouseReleaseEvent(QMouseEvent* AEvent) override;

private:
  void TakeRangeFromProperty();
  void Load();
  void Save();
  // Writes the property when the user has moved the bar away from the loaded value.
  void FinishUserEdit();

  TPropertyLink FLink;
  int FLoadedValue = 0;
};
