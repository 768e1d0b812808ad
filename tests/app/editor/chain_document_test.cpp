// A document with a chain of compound maps as long as the reader's bound on objects allows: it
// loads, initialises, steps (also animated), takes an edit of the last map's factor in the grid
// and the removal of a map in the middle, and saves and reads back.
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
#include "platform/Format.h"
#include "platform/StreamingParser.h"
#include "scene/gl/Cadencer.h"
#include "support/message_box_answer.h"

namespace {

// Compounds C0 ... C(n-1), each holding the next and the last holding the point contraction
// Last; an IFS of C0 and a fractal of two buffers. With the root, the IFS, the selector, the
// factory and the fractal the document holds exactly as many objects as the reader accepts.
int CompoundCount() { return static_cast<int>(TextLimits().Objects) - 6; }

std::string Compound(int AIndex) { return "C" + std::to_string(AIndex); }

std::string ReferenceList(const std::string& AProperty, const std::string& AName) {
  return "    " + AProperty + " = <    \r\n      item\r\n        Component = " + AName + "\r\n      end>\r\n";
}

void WriteChainDocument(const std::string& AFileName) {
  std::string text = "object TDataModule\r\n  Height = 0\r\n  Width = 0\r\n";
  const int n = CompoundCount();
  for (int i = 0; i < n; ++i)
    text += "  object " + Compound(i) + ": TCompoundTransformation\r\n" +
            ReferenceList("Transformations", i + 1 < n ? Compound(i + 1) : "Last") + "  end\r\n";
  text += "  object Last: TPointContraction\r\n    Factor = 0.5\r\n  end\r\n";
  text += "  object ChainIFS: TIFS\r\n" + ReferenceList("Transforms", "C0") + "  end\r\n";
  text += "  object Selector: TIIDUniformSelector\r\n  end\r\n";
  text += "  object Factory: T3DGLSceneBufferFactory\r\n  end\r\n";
  text += "  object Chain: TVVariableFractal\r\n" + ReferenceList("IFSs", "ChainIFS") +
          "    IFSSelector = Selector\r\n    BufferSelector = Selector\r\n    BufferFactory = Factory\r\n"
          "    BufferCount = 2\r\n  end\r\nend\r\n";
  std::ofstream(AFileName, std::ios::binary) << text;
}

class ChainDocumentTest : public MainEditorTest {
protected:
  void SetUp() override {
    FDir = std::make_unique<TTempDirectory>();
    FErrors = std::make_unique<TErrorCapture>();
    WriteChainDocument("vvariablefractal.vvf");
    StartForm();
  }

  // The main window and its editor, on the document in the current directory. A message at
  // load is answered and recorded. The frame clock is the test's: each render of the chain is
  // slow in a sanitizer build, so a clock in real time would take the animation to its end
  // before the test looks.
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

  TTransformation* Member(const std::string& ACompound) const {
    auto* c = dynamic_cast<TCompoundTransformation*>(Find(ACompound));
    return c ? static_cast<TTransformation*>(c->Transformations()->GetItem(0)->Component()) : nullptr;
  }

  std::vector<std::string> Messages;
};

TEST_F(ChainDocumentTest, LoadsStepsTakesEditsAndReadsBack) {
  ASSERT_TRUE(Messages.empty()) << Messages.front();
  TVVariableFractal* fractal = Form->CurrentFractal();
  ASSERT_NE(fractal, nullptr);
  ASSERT_EQ(fractal->Name(), "Chain");
  EXPECT_EQ(Form->DocumentRoot()->ComponentCount(), CompoundCount() + 5);

  Press(Qt::Key_F9);
  EXPECT_TRUE(fractal->Initialized());
  Press(Qt::Key_F8);
  EXPECT_EQ(fractal->IterationCount(), 1);
  // The step is animated: the frame clock takes lambda from 0 to 1, rendering on the way.
  EXPECT_EQ(Form->Lambda(), 0.0f);
  for (int tick = 1; tick <= 100 && Form->Lambda() < 1.0f; ++tick) Form->GLCadencerProgress(nullptr, 0.1, 0.1 * tick);
  EXPECT_EQ(Form->Lambda(), 1.0f);
  Press(Qt::Key_F8);
  EXPECT_EQ(fractal->IterationCount(), 2);

  // The last map's factor, in the grid.
  D.ClickNode("TPointContraction");
  D.ClickItem("Last");
  D.GridType("Factor", "0.25");
  auto* last = dynamic_cast<TPointContraction*>(Find("Last"));
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->Factor(), 0.25f);
  Press(Qt::Key_F8);
  EXPECT_EQ(fractal->IterationCount(), 3);

  // A map in the middle goes; the one above it now holds nothing.
  const int middle = CompoundCount() / 2;
  D.ClickNode("TCompoundTransformation");
  ASSERT_TRUE(D.RemoveInstance(Compound(middle)));
  EXPECT_EQ(Find(Compound(middle)), nullptr);
  EXPECT_EQ(Member(Compound(middle - 1)), nullptr);
  Press(Qt::Key_F8);
  EXPECT_EQ(fractal->IterationCount(), 4);

  Press(Qt::Key_S, Qt::ControlModifier);
  EXPECT_TRUE(FErrors->Errors.empty()) << FErrors->Errors.front();

  // Read back at the next start.
  Form->Free();
  Form = nullptr;
  StartForm();
  ASSERT_TRUE(Messages.empty()) << Messages.front();
  EXPECT_EQ(Form->DocumentRoot()->ComponentCount(), CompoundCount() + 4);
  EXPECT_EQ(Member(Compound(middle - 1)), nullptr);
  EXPECT_EQ(Member(Compound(middle + 1)), Find(Compound(middle + 2)));
  EXPECT_EQ(Member(Compound(CompoundCount() - 1)), Find("Last"));
  EXPECT_EQ(dynamic_cast<TPointContraction*>(Find("Last"))->Factor(), 0.25f);
  Press(Qt::Key_F9);
  Press(Qt::Key_F8);
  EXPECT_EQ(Form->CurrentFractal()->IterationCount(), 1);
  EXPECT_TRUE(FErrors->Errors.empty()) << FErrors->Errors.front();
}

}  // namespace
