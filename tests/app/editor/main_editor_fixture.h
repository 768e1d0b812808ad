#pragma once
// The object editor of a main window started in a fresh, empty current directory, worked through
// the editor tests' driver; the main window is freed after each test.
#include <gtest/gtest.h>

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

  std::unique_ptr<TTempDirectory> FDir;
  std::unique_ptr<TErrorCapture> FErrors;
  TMainForm* Form = nullptr;
  TObjectEditorForm* Editor = nullptr;
  TEditorDriver D;
};
