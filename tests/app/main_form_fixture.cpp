/*
 * Gives each test a fresh temporary directory and sends every exception passed to the exception
 * handler into FErrors. It puts the earlier handler back afterwards. Files read or written by name
 * land in that directory.
 */
#include "main_form_fixture.h"

#include <fstream>
#include <sstream>

void MainFormTest::SetUp() {
  FDir = std::make_unique<TTempDirectory>();
  FPreviousHandler = SetExceptionHandler(TExceptionHandler(this, &MainFormTest::CaptureError));
}

void MainFormTest::TearDown() {
  // Freed before the handler is restored and the directory removed, so its exit work is still
  // captured and stays in the directory.
  if (FForm) FForm->Free();
  FForm = nullptr;
  SetExceptionHandler(FPreviousHandler);
  FDir.reset();
}

void MainFormTest::CaptureError(const std::exception& AError) { FErrors.emplace_back(AError.what()); }

TMainForm* MainFormTest::Start() {
  FForm = new TMainForm(nullptr);
  return FForm;
}

std::string MainFormTest::ReadFile(const std::string& AName) const {
  std::ifstream in(AName, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void MainFormTest::WriteFile(const std::string& AName, const std::string& AText) const {
  std::ofstream out(AName, std::ios::binary);
  out << AText;
}
