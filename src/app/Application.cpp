/*
 * Sends any std::exception escaping event delivery to HandleException, keeping the message loop
 * running.
 */
#include "app/Application.h"

#include "widgets/ExceptionHandler.h"

TApplication::TApplication(int& AArgCount, char** AArguments) : QApplication(AArgCount, AArguments) {}

bool TApplication::notify(QObject* AReceiver, QEvent* AEvent) {
  try {
    return QApplication::notify(AReceiver, AEvent);
  } catch (const std::exception& E) {
    HandleException(E);
  }
  // Reached only after a caught exception.
  return false;
}
