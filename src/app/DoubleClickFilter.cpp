/*
 * Emits DoubleClicked for each left-button double click on the watched widget.
 */
#include "app/DoubleClickFilter.h"

#include <QMouseEvent>
#include <QWidget>

TDoubleClickFilter::TDoubleClickFilter(QWidget* AWatched) : QObject(AWatched) { AWatched->installEventFilter(this); }

bool TDoubleClickFilter::eventFilter(QObject* AWatched, QEvent* AEvent) {
  if (AEvent->type() == QEvent::MouseButtonDblClick && static_cast<QMouseEvent*>(AEvent)->button() == Qt::LeftButton)
    emit DoubleClicked();
  // The base filter returns false, so the event still reaches the widget.
  return QObject::eventFilter(AWatched, AEvent);
}
