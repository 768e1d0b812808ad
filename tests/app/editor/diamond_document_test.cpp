// A document with a diamond of compound maps: D1 ... D60 over the point contraction D0, each
// holding the one below it twice, so that 2^60 paths lead from the top to D0. It loads,
// initialises, steps (also animated), takes an edit of D0's factor in the grid and the removal
// of D30, and saves and reads back, each at once.
#include <QApplication>
#include <QMainWindow>
#include <QTest>
#include <QTreeWidget>

#include <fstream>
#include <memory>
#include <string>

#include "app/MainForm.h"
#include "engine/ComponentReferences.h"
#include "engine/ElementaryTransformations.h"
#include "engine/Transformation.h"
#include "engine/VVariableFractal.h"
#include "main_editor_fixture.h"
#include "objecteditor/ObjectEditor.h"
#include "scene/gl/Cadencer.h"
#include "support/message_box_answer.h"

namespace {

constexpr int Depth = 60;

std::string Map(int AIndex) { return "D" + std::to_string(AIndex); }

std::string Item(const std::string& AName) { return "      item\r\n        Component = " + AName + "\r\n      end"; }

std::string ReferenceList(const std::string& AProperty, const std::string& AName, int ACopies) {
  std::string text = "    " + AProperty + " = <    \r\n";
  for (int i = 0; i < ACopies; ++i) text += Item(AName) + (i + 1 < ACopies ? "    \r\n" : ">\r\n");
  return text;
}

void WriteDiamondDocument(const std::string& AFileName) {
  std::string text = "object TDataModule\r\n  Height = 0\r\n  Width = 0\r\n";
  text += "  object D0: TPointContraction\r\n    Factor = 0.5\r\n  end\r\n";
  for (int k = 1; k <= Depth; ++k)
    text += "  object " + Map(k) + ": TCompoundTransformation\r\n" + ReferenceList("Transformations", Map(k - 1), 2) +
            "  end\r\n";
  text += "  object DiamondIFS: TIFS\r\n" + ReferenceList("Transforms", Map(Depth), 1) + "  end\r\n";
  text += "  object Selector: TIIDUniformSelector\r\n  end\r\n";
  text += "  object Factory: T3DGLSceneBufferFactory\r\n  end\r\n";
  text += "  object Diamond: TVVariableFractal\r\n" + ReferenceList("IFSs", "DiamondIFS", 1) +
          "    IFSSelector = Selector\r\n    BufferSelector = Selector\r\n    BufferFactory = Factory\r\n"
          "    BufferCount = 2\r\n  end\r\nend\r\n";
  std::ofstream(AFileName, std::ios::binary) << text;
}

class DiamondDocumentTest : public MainEditorTest {
protected:
  void SetUp() override {
    FDir = std::make_unique<TTempDirectory>();
    FErrors = std::make_unique<TErrorCapture>();
    WriteDiamondDocument("vvariablefractal.vvf");
    StartForm();
  }

  // The main window and its editor, on the document in the current directory, with the frame
  // clock driven by the test. A message at load is answered and recorded.
  void StartForm() {
    {
      TMessageBoxAnswer answer;
      Form = new TMainForm(nullptr);
      Messages = answer.Texts();
    }
    Form->GLCadencer()->SetEnabled(false);
    Editor = Form->ObjectEditor();
    D.Editor = Editor;
    Form->Window()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form->Window()));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Editor));
  }

  void Press(Qt::Key AKey, Qt::KeyboardModifiers AModifiers = Qt::NoModifier) {
    QApplication::setActiveWindow(Form->Window());
    QTest::keyClick(Form->VVFListView(), AKey, AModifiers);
    QApplication::processEvents();
  }

  TComponent* Member(const std::string& ACompound, int AIndex) const {
    auto* c = dynamic_cast<TCompoundTransformation*>(Find(ACompound));
    return c ? c->Transformations()->GetItem(AIndex)->Component() : nullptr;
  }

  std::vector<std::string> Messages;
};

TEST_F(DiamondDocumentTest, LoadsStepsTakesEditsAndReadsBack) {
  ASSERT_TRUE(Messages.empty()) << Messages.front();
  TVVariableFractal* fractal = Form->CurrentFractal();
  ASSERT_NE(fractal, nullptr);
  ASSERT_EQ(fractal->Name(), "Diamond");
  ASSERT_EQ(Member(Map(Depth), 1), Find(Map(Depth - 1)));

  Press(Qt::Key_F9);
  EXPECT_TRUE(fractal->Initialized());
  Press(Qt::Key_F8);
  EXPECT_EQ(fractal->IterationCount(), 1);
  // The step is animated: the frame clock takes lambda to 1, rendering on the way.
  EXPECT_EQ(Form->Lambda(), 0.0f);
  for (int tick = 1; tick <= 4; ++tick) Form->GLCadencerProgress(nullptr, 0.3, 0.3 * tick);
  EXPECT_EQ(Form->Lambda(), 1.0f);
  Press(Qt::Key_F8);
  EXPECT_EQ(fractal->IterationCount(), 2);

  // D0's factor, in the grid.
  D.ClickNode("TPointContraction");
  D.ClickItem("D0");
  D.GridType("Factor", "0.25");
  auto* d0 = dynamic_cast<TPointContraction*>(Find("D0"));
  ASSERT_NE(d0, nullptr);
  EXPECT_EQ(d0->Factor(), 0.25f);
  Press(Qt::Key_F8);
  EXPECT_EQ(fractal->IterationCount(), 3);

  // D30 goes; both items of D31 now hold nothing.
  D.ClickNode("TCompoundTransformation");
  ASSERT_TRUE(D.RemoveInstance(Map(30)));
  EXPECT_EQ(Find(Map(30)), nullptr);
  EXPECT_EQ(Member(Map(31), 0), nullptr);
  EXPECT_EQ(Member(Map(31), 1), nullptr);
  Press(Qt::Key_F8);
  EXPECT_EQ(fractal->IterationCount(), 4);

  Press(Qt::Key_S, Qt::ControlModifier);
  EXPECT_TRUE(FErrors->Errors.empty()) << FErrors->Errors.front();

  // Read back at the next start.
  Form->Free();
  Form = nullptr;
  StartForm();
  ASSERT_TRUE(Messages.empty()) << Messages.front();
  EXPECT_EQ(Find(Map(30)), nullptr);
  EXPECT_EQ(Member(Map(31), 0), nullptr);
  EXPECT_EQ(Member(Map(31), 1), nullptr);
  for (int k : {1, 29, 32, Depth})
    for (int i : {0, 1}) EXPECT_EQ(Member(Map(k), i), Find(Map(k - 1))) << Map(k) << " item " << i;
  EXPECT_EQ(dynamic_cast<TPointContraction*>(Find("D0"))->Factor(), 0.25f);
  Press(Qt::Key_F9);
  Press(Qt::Key_F8);
  EXPECT_EQ(Form->CurrentFractal()->IterationCount(), 1);
  EXPECT_TRUE(FErrors->Errors.empty()) << FErrors->Errors.front();
}

}  // namespace
