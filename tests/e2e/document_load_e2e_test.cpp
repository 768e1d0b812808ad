// A damaged document met at start: a stray "end" after the first object closes the root block
// early. The load must fail with the line of the text that follows, start with the default
// document, and at exit keep the damaged file as the first backup instead of saving a fragment.
#include <gtest/gtest.h>

#include <QProcess>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/main_form_fixture.h"
#include "program_driver.h"
#include "program_fixture.h"

namespace fs = std::filesystem;
using namespace program_driver;

namespace {

std::string ReadText(const fs::path& AName) {
  std::ifstream in(AName, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string DefaultDocumentText() { return ReadText(fs::path(QM_TEST_DATA_DIR) / "documents" / "default.vvf"); }

// The default document with an "end" too many after its first object block; ALine is where the
// text after the root's early end starts.
std::string StrayEndDocument(int& ALine) {
  std::string text = DefaultDocumentText();
  const std::string firstEnd = "\r\n  end\r\n";
  size_t at = text.find(firstEnd);
  EXPECT_NE(at, std::string::npos);
  at += firstEnd.size();
  text.insert(at, "  end\r\n");
  ALine = 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(at), '\n')) + 1;
  return text;
}

std::string ExpectedMessage(int ALine) {
  return "Error loading file vvariablefractal.vvf: End of file expected on line " + std::to_string(ALine);
}

}  // namespace

// The main window in this process: the message, the default document, and the exit save.
TEST_F(MainFormTest, AStrayEndFailsTheLoadAndTheExitSaveKeepsTheDamagedFile) {
  int line = 0;
  const std::string damaged = StrayEndDocument(line);
  WriteFile("vvariablefractal.vvf", damaged);
  {
    TMessageBoxAnswer ok(QMessageBox::Ok);
    Start();
    EXPECT_EQ(ok.Count(), 1);
    EXPECT_EQ(ok.LastText().toStdString(), ExpectedMessage(line));
  }
  EXPECT_EQ(FForm->OpenFileName(), "");
  EXPECT_EQ(FForm->DocumentRoot()->ComponentCount(), 14);
  FForm->Free();
  FForm = nullptr;
  EXPECT_EQ(ReadFile("vvariablefractal.vvf"), DefaultDocumentText());
  EXPECT_EQ(ReadFile("vvariablefractal.vvf.bak.1"), damaged);
}

namespace {

class DocumentLoadEndToEnd : public TProgramTest {};

}  // namespace

// The built program: a message box before the main window, OK goes on with the default document,
// and quitting saves it with the damaged file as the first backup.
TEST_F(DocumentLoadEndToEnd, AStrayEndShowsAMessageAndTheDamagedFileBecomesTheBackup) {
  if (!HasXdoTool()) GTEST_SKIP() << "xdotool is not installed";
  int line = 0;
  const std::string damaged = StrayEndDocument(line);
  std::ofstream(Dir() / "vvariablefractal.vvf", std::ios::binary) << damaged;
  ASSERT_NO_FATAL_FAILURE(LaunchProgram());

  // The message box comes before the main window (its text is checked in this process above:
  // the program's message box gives its text to no one); OK goes on.
  const QString box = FocusWindow("^Quillmere", ProgramReactsMs);
  ASSERT_FALSE(box.isEmpty()) << "no message box";
  Key("Return");
  EXPECT_TRUE(WaitUntil([&] { return VisibleWindow("^Quillmere") != box; }, "the message box to go", ProgramReactsMs));

  // The main window: File > Exit, then Yes.
  const QString window = FocusWindow("^Quillmere", ProgramReactsMs);
  ASSERT_FALSE(window.isEmpty()) << "no main window";
  EXPECT_NE(window, box);
  Key("alt+f");
  Key("x");
  ASSERT_FALSE(FocusWindow("^Confirmation", ProgramReactsMs).isEmpty()) << "no question";
  Key("alt+y");
  ASSERT_TRUE(FProgram.waitForFinished(ProgramReactsMs));
  EXPECT_EQ(FProgram.exitCode(), 0);
  EXPECT_EQ(ReadText(Dir() / "vvariablefractal.vvf"), DefaultDocumentText());
  EXPECT_EQ(ReadText(Dir() / "vvariablefractal.vvf.bak.1"), damaged);
  EXPECT_FALSE(fs::exists(Dir() / "vvariablefractal.vvf.bak.2"));
}
