#pragma once
// The application object: the message loop, with every exception that escapes an event handler
// passed to the application's exception handler (widgets/ExceptionHandler.h: a message box), so
// that a failed request is reported and the program keeps running.
#include <QApplication>

class TApplication : public QApplication {
public:
  TApplication(int& AArgCount, char** AArguments);
  bool notify(QObject* AReceiver, QEvent* AEvent) override;
};
