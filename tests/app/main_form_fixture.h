#pragma once
// A main window started in a fresh, empty current directory, freed (which saves the document
// there) and cleaned up after each test.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <string>

#include "app/MainForm.h"
#include "platform/Debug.h"
#include "widgets/ExceptionHandler.h"

class TTempDirectory {
public:
  TTempDirectory();
  ~TTempDirectory();
  const std::filesystem::path& Path() const { return FPath; }

private:
  std::filesystem::path FPath;
  std::filesystem::path FPrevious;
};

// Clicks Button of the next message box that opens (within a few seconds) and records its text.
class TMessageBoxAnswer {
public:
  explicit TMessageBoxAnswer(QMessageBox::StandardButton Button);
  ~TMessageBoxAnswer();
  int Count() const { return FCount; }
  const QString& LastText() const { return FLastText; }

private:
  void Poll();
  QMessageBox::StandardButton FButton;
  QTimer FTimer;
  int FCount = 0;
  QString FLastText;
};

class MainFormTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;
  // Starts the main window (after files were put into the directory).
  TMainForm* Start();
  std::string ReadFile(const std::string& Name) const;
  void WriteFile(const std::string& Name, const std::string& Text) const;

  std::unique_ptr<TTempDirectory> FDir;
  TMainForm* FForm = nullptr;
  std::vector<std::string> FErrors;
  TExceptionHandler FPreviousHandler;
};
