#include "app/DoubleClickFilter.h"

#include <QMouseEvent>
#include <QWidget>

TDoubleClickFilter::TDoubleClickFilter(QWidget* Watched) : QObject(Watched) { Watched->installEventFilter(this); }

bool TDoubleClickFilter::eventFilter(QObject* Watched, QEvent* Event) {
  if (Event->type() == QEvent::MouseButtonDblClick && static_cast<QMouseEvent*>(Event)->button() == Qt::LeftButton)
    emit DoubleClicked();
  return QObject::eventFilter(Watched, Event);
}
