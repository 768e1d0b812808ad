#pragma once
// Closes the modal message boxes that open while it lives and records their texts, so a test
// can let the application's default exception handler show its message.
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <string>
#include <vector>

class TMessageBoxCloser {
public:
  TMessageBoxCloser() {
    QObject::connect(&FTimer, &QTimer::timeout, [this] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        Texts.push_back(box->text().toStdString());
        box->close();
      }
    });
    FTimer.start(10);
  }
  std::vector<std::string> Texts;

private:
  QTimer FTimer;
};
