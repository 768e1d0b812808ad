#include "app/Application.h"

#include <QMessageBox>

#include "platform/Debug.h"

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TApplication::notify(QObject* Receiver, QEvent* Event) {
  try {
    return QApplication::notify(Receiver, Event);
  } catch (const std::exception& E) {
    HandleException(E);
  }
  return false;
}

void HandleException(const std::exception& E) {
  DebugLn(std::string("Exception: ") + E.what());
  QWidget* parent = QApplication::activeWindow();
  QMessageBox::critical(parent, QApplication::applicationDisplayName(), QString::fromUtf8(E.what()));
}
