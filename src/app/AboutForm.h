#pragma once
// The about window: names the program and says what it does. Created hidden at start, shown
// modally by Help > About, hidden again when closed, freed at exit. Its components are reached
// through accessors named after them.
#include <QDialog>

class QPlainTextEdit;
class QPushButton;

class TAboutForm : public QDialog {
public:
  explicit TAboutForm(QWidget* AParent = nullptr);

  // The window's components, by their names (the window owns them).
  QPushButton* OkButton() const { return FOkButton; }
  QPlainTextEdit* AboutMemo() const { return FAboutMemo; }

  // The memo's text, line by line.
  static QStringList AboutLines();

private:
  void CreateComponents();

  QPushButton* FOkButton = nullptr;
  QPlainTextEdit* FAboutMemo = nullptr;
};
