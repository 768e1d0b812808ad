#include "widgets/ExceptionHandler.h"

#include <QApplication>
#include <QMessageBox>
#include <stdexcept>
#include <utility>

namespace {
TExceptionHandler& InstalledHandler() {
  static TExceptionHandler handler;
  return handler;
}
}  // namespace

TExceptionHandler SetExceptionHandler(TExceptionHandler Handler) { return std::exchange(InstalledHandler(), Handler); }

void ShowExceptionMessage(const std::exception& E) {
  QMessageBox::critical(QApplication::activeWindow(), QGuiApplication::applicationDisplayName(),
                        QString::fromUtf8(E.what()));
}

void HandleException(const std::exception& E) {
  try {
    if (InstalledHandler()) InstalledHandler()(E);
    else ShowExceptionMessage(E);
  } catch (...) {
    // Nothing may leave an event handler of Qt.
  }
}

bool CallGuarded(const std::function<void()>& Action) {
  try {
    Action();
    return true;
  } catch (const std::exception& e) {
    HandleException(e);
  } catch (...) {
    HandleException(std::runtime_error("Unknown error"));
  }
  return false;
}
