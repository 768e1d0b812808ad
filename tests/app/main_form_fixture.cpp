#include "main_form_fixture.h"

#include <fstream>
#include <sstream>

void MainFormTest::SetUp() {
  FDir = std::make_unique<TTempDirectory>();
  FPreviousHandler = SetExceptionHandler(TExceptionHandler(this, &MainFormTest::CaptureError));
}

void MainFormTest::TearDown() {
  if (FForm) FForm->Free();
  FForm = nullptr;
  SetExceptionHandler(FPreviousHandler);
  FDir.reset();
}

void MainFormTest::CaptureError(const std::exception& E) { FErrors.emplace_back(E.what()); }

TMainForm* MainFormTest::Start() {
  FForm = new TMainForm(nullptr);
  return FForm;
}

std::string MainFormTest::ReadFile(const std::string& Name) const {
  std::ifstream in(Name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void MainFormTest::WriteFile(const std::string& Name, const std::string& Text) const {
  std::ofstream out(Name, std::ios::binary);
  out << Text;
}
