#pragma once
// The about window: names the program and says what it does. Created hidden at start, shown
// modally by Help > About, hidden again when closed, freed at exit.
#include <QDialog>

class QPlainTextEdit;
class QPushButton;

class TAboutForm : public QDialog {
public:
  explicit TAboutForm(QWidget* Parent = nullptr);

  QPushButton* OkButton = nullptr;
  QPlainTextEdit* AboutMemo = nullptr;

  // The memo's text, line by line.
  static QStringList AboutLines();
};
