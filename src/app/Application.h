#pragma once
// The application object: the title, the message loop, and the default handler that shows every
// exception a request raises in a dialog and keeps the program running.
#include <QApplication>
#include <exception>

class TApplication : public QApplication {
public:
  TApplication(int& argc, char** argv);
  // Delivers events; an exception that escapes a handler goes to HandleException.
  bool notify(QObject* Receiver, QEvent* Event) override;
};

// The default handler: a modal error box with the exception's message.
void HandleException(const std::exception& E);

// Runs F; an exception it raises goes to the default handler. Returns false when it did.
template <class F>
bool Guarded(F&& Body) {
  try {
    Body();
    return true;
  } catch (const std::exception& E) {
    HandleException(E);
    return false;
  }
}
