#pragma once
// The object editor of a main window started in a fresh, empty current directory, worked through
// the editor tests' driver; the main window is freed after each test.
#include <gtest/gtest.h>

#include <QMessageBox>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "objecteditor/editor_test_support.h"
#include "support/temp_directory.h"

class TMainForm;
class TObjectEditorForm;

// The editor of a main window started in an empty current directory.
class MainEditorTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;
  TComponent* Find(const std::string& AName) const;
  // F2 in the main window.
  void PressF2();
  std::vector<std::string> FractalList() const;

  // Activation through the window system, as a click on a window gives it, and the message boxes
  // that take it and give it back.
  // Makes AWindow the active window and waits until it is.
  static testing::AssertionResult Activate(QWidget* AWindow);
  // Runs AOpen, which opens message boxes, and answers each with AButton once it is the active
  // window; the texts of the boxes answered.
  static std::vector<std::string> AnswerBoxes(const std::function<void()>& AOpen,
                                              QMessageBox::StandardButton AButton = QMessageBox::Ok);
  // Waits until AWindow is the active window, and then sees that it stays so.
  static testing::AssertionResult ActiveAgain(QWidget* AWindow);

  std::unique_ptr<TTempDirectory> FDir;
  std::unique_ptr<TErrorCapture> FErrors;
  TMainForm* Form = nullptr;
  TObjectEditorForm* Editor = nullptr;
  TEditorDriver D;
};
