#include "main_form_fixture.h"

#include <fstream>
#include <sstream>
#include <stdlib.h>

TTempDirectory::TTempDirectory() {
  FPrevious = std::filesystem::current_path();
  std::string templ = (std::filesystem::temp_directory_path() / "quillmere-test-XXXXXX").string();
  char* made = mkdtemp(templ.data());
  if (!made) throw std::runtime_error("mkdtemp failed");
  FPath = made;
  std::filesystem::current_path(FPath);
}

TTempDirectory::~TTempDirectory() {
  std::filesystem::current_path(FPrevious);
  std::error_code ec;
  std::filesystem::remove_all(FPath, ec);
}

TMessageBoxAnswer::TMessageBoxAnswer(QMessageBox::StandardButton Button) : FButton(Button) {
  QObject::connect(&FTimer, &QTimer::timeout, [this] { Poll(); });
  FTimer.start(20);
}

TMessageBoxAnswer::~TMessageBoxAnswer() { FTimer.stop(); }

void TMessageBoxAnswer::Poll() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    auto* box = qobject_cast<QMessageBox*>(w);
    if (!box || !box->isVisible()) continue;
    FLastText = box->text();
    ++FCount;
    if (QAbstractButton* b = box->button(FButton)) b->click();
    else box->reject();
  }
}

void MainFormTest::SetUp() {
  FDir = std::make_unique<TTempDirectory>();
  FPreviousHandler = SetExceptionHandler([this](const std::exception& E) { FErrors.emplace_back(E.what()); });
}

void MainFormTest::TearDown() {
  if (FForm) FForm->Free();
  FForm = nullptr;
  SetExceptionHandler(std::move(FPreviousHandler));
  FDir.reset();
}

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
