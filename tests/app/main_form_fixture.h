#pragma once
// A main window started in a fresh, empty current directory, freed (which saves the document
// there) and cleaned up after each test.
#include <gtest/gtest.h>

#include <QApplication>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/MainForm.h"
#include "platform/Debug.h"
#include "support/message_box_answer.h"
#include "support/temp_directory.h"
#include "widgets/ExceptionHandler.h"

class MainFormTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;
  // Starts the main window (after files were put into the directory).
  TMainForm* Start();
  std::string ReadFile(const std::string& AName) const;
  void WriteFile(const std::string& AName, const std::string& AText) const;
  void CaptureError(const std::exception& AError);

  std::unique_ptr<TTempDirectory> FDir;
  TMainForm* FForm = nullptr;
  std::vector<std::string> FErrors;
  TExceptionHandler FPreviousHandler;
};
