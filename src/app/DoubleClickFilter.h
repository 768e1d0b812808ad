#pragma once
// TDoubleClickFilter: watches a widget and emits DoubleClicked on every double click of the left
// button into it; the widget still handles the click itself. It is a child of the widget and goes
// with it.
#include <QObject>

class QWidget;

class TDoubleClickFilter : public QObject {
  Q_OBJECT

public:
  explicit TDoubleClickFilter(QWidget* AWatched);

signals:
  void DoubleClicked();

protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;
};
