#pragma once
// Answers the message boxes that open while it lives (it looks every 20 ms): clicks AButton, or
// rejects a box without that button, and records each box's text. A test can so let a message
// box open, as the application's exception handler or a question of the main window does. With
// AOnceActive a box is answered only once it is the active window, as a user answers it: the
// box has then taken activation from the window it opened over. A box that has not become
// active after OnceActiveLimitMs is rejected and not recorded, so that a test fails instead of
// waiting for ever.
#include <QElapsedTimer>
#include <QMessageBox>
#include <QString>
#include <QTimer>
#include <string>
#include <vector>

#include "support/wait.h"

class TMessageBoxAnswer {
public:
  // As long as any wait of the tests (wait.h).
  static constexpr int OnceActiveLimitMs = DefaultWaitMs;
  explicit TMessageBoxAnswer(QMessageBox::StandardButton AButton = QMessageBox::Ok, bool AOnceActive = false);
  ~TMessageBoxAnswer();
  TMessageBoxAnswer(const TMessageBoxAnswer&) = delete;
  TMessageBoxAnswer& operator=(const TMessageBoxAnswer&) = delete;
  int Count() const { return static_cast<int>(FTexts.size()); }
  // The texts of the boxes answered, in order; LastText is "" before the first.
  const std::vector<std::string>& Texts() const { return FTexts; }
  QString LastText() const { return FTexts.empty() ? QString() : QString::fromStdString(FTexts.back()); }

private:
  void Poll();
  QMessageBox::StandardButton FButton;
  bool FOnceActive;
  QElapsedTimer FInactive;  // since a box waits to become active
  QTimer FTimer;
  std::vector<std::string> FTexts;
};
