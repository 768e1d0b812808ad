// The message boxes of the program give activation back: once a box is closed, the window that
// was active when it opened is active again, the object editor after its own errors and after a
// Step that fails while it is active, the main window after the quit question answered No.
#include <QApplication>
#include <QMainWindow>
#include <QTest>
#include <QTreeWidget>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "app/MainForm.h"
#include "engine/VVariableFractal.h"
#include "main_editor_fixture.h"
#include "objecteditor/ObjectEditor.h"

namespace {

using Lines = std::vector<std::string>;

class MessageBoxActivationTest;

struct TBoxCase {
  const char* Name;
  bool InTheEditor;  // the editor is the active window when the box opens, else the main window
  std::function<void(MessageBoxActivationTest&)> Open;
  QMessageBox::StandardButton Answer;
  Lines Texts;
};

void PrintTo(const TBoxCase& ACase, std::ostream* AOut) { *AOut << ACase.Name; }

// The boxes are the program's own: no handler of the test takes the errors.
class MessageBoxActivationTest : public MainEditorTest, public ::testing::WithParamInterface<TBoxCase> {
protected:
  void SetUp() override {
    MainEditorTest::SetUp();
    FErrors.reset();
  }

public:
  // F8 twice into AWidget: the first Step initialises the fractal, the second needs its IFS
  // selector.
  void StepTwiceWithoutIFSSelector(QWidget* AWidget) {
    Form->CurrentFractal()->SetIFSSelector(nullptr);
    QTest::keyClick(AWidget, Qt::Key_F8);
    QTest::keyClick(AWidget, Qt::Key_F8);
  }
  void StepTwiceInTheEditor() { StepTwiceWithoutIFSSelector(Editor->ClassTreeView()); }
  void StepTwiceInTheMainWindow() { StepTwiceWithoutIFSSelector(Form->VVFListView()); }
  void TypeName(const std::string& AName) {
    D.ClickNode("TVVariableFractal");
    D.ClickItem("MixedSierpinski");
    D.GridType("Name", AName);
  }
  void CloseTheMainWindow() { EXPECT_FALSE(Form->Window()->close()); }
};

TEST_P(MessageBoxActivationTest, TheWindowActiveBeforeTheBoxIsActiveAgain) {
  const TBoxCase& c = GetParam();
  PressF2();
  QWidget* window = c.InTheEditor ? static_cast<QWidget*>(Editor) : Form->Window();
  ASSERT_TRUE(Activate(window));
  EXPECT_EQ(AnswerBoxes([&] { c.Open(*this); }, c.Answer), c.Texts);
  EXPECT_TRUE(ActiveAgain(window));
  EXPECT_TRUE(Form->Window()->isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, MessageBoxActivationTest,
    ::testing::Values(TBoxCase{"StepErrorInTheEditor", true, &MessageBoxActivationTest::StepTwiceInTheEditor,
                               QMessageBox::Ok, Lines{"MixedSierpinski: no IFSSelector is set"}},
                      TBoxCase{"InvalidName", true, [](MessageBoxActivationTest& ATest) { ATest.TypeName(""); },
                               QMessageBox::Ok, Lines{"\"\" is not a valid component name"}},
                      TBoxCase{"DuplicateName", true,
                               [](MessageBoxActivationTest& ATest) { ATest.TypeName("Sierpinski"); }, QMessageBox::Ok,
                               Lines{"Duplicate name: A component named \"Sierpinski\" already exists"}},
                      TBoxCase{"StepErrorInTheMainWindow", false, &MessageBoxActivationTest::StepTwiceInTheMainWindow,
                               QMessageBox::Ok, Lines{"MixedSierpinski: no IFSSelector is set"}},
                      TBoxCase{"QuitAnsweredNo", false, &MessageBoxActivationTest::CloseTheMainWindow, QMessageBox::No,
                               Lines{"Quit application?"}}),
    [](const auto& AInfo) { return std::string(AInfo.param.Name); });

}  // namespace
