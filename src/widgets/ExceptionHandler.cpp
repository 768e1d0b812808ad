/*
 * Routes exceptions caught by the controls to one replaceable handler, falling back to a critical
 * message box when none is installed.
 */
#include "widgets/ExceptionHandler.h"

#include <QApplication>
#include <QMessageBox>
#include <stdexcept>
#include <utility>

#include "widgets/MessageDialog.h"

namespace {
TExceptionHandler& InstalledHandler() {
  // Function-local static, empty until SetExceptionHandler installs a handler.
  static TExceptionHandler handler;
  return handler;
}
}  // namespace

TExceptionHandler SetExceptionHandler(TExceptionHandler AHandler) {
  return std::exchange(InstalledHandler(), AHandler);
}

void ShowExceptionMessage(const std::exception& AError) {
  QMessageBox box(QMessageBox::Critical, QGuiApplication::applicationDisplayName(), QString::fromUtf8(AError.what()),
                  QMessageBox::Ok, QApplication::activeWindow());
  ExecMessageBox(box);
}

void HandleException(const std::exception& AError) {
  try {
    if (InstalledHandler()) InstalledHandler()(AError);
    else ShowExceptionMessage(AError);
  } catch (...) {
    // Nothing may leave an event handler of Qt.
  }
}

bool CallGuarded(const std::function<void()>& AAction) {
  try {
    AAction();
    return true;
  } catch (const std::exception& e) {
    HandleException(e);
  } catch (...) {
    // An exception not derived from std::exception reaches the handler as a runtime_error with a
    // fixed message.
    HandleException(std::runtime_error("Unknown error"));
  }
  return false;
}
