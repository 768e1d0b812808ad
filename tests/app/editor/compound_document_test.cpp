// Documents of compound maps nested as deep as a document can hold them, each through the real
// main window and editor: the document loads, initialises, steps (also animated), takes an edit
// of a point contraction's factor in the grid and the removal of a compound, and saves and reads
// back.
//   Chain:   compounds C0 ... C(n-1), each holding the next, the last the point contraction
//            Last, as many as the reader's bound on objects allows;
//   Diamond: compounds D1 ... D60 over the point contraction D0, each holding the one below it
//            twice, so that 2^60 paths lead from the top to D0.
#include <QApplication>
#include <QMainWindow>
#include <QTest>
#include <QTreeWidget>

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/MainForm.h"
#include "engine/ComponentReferences.h"
#include "engine/ElementaryTransformations.h"
#include "engine/Transformation.h"
#include "engine/VVariableFractal.h"
#include "main_editor_fixture.h"
#include "objecteditor/ObjectEditor.h"
#include "platform/StreamingParser.h"
#include "scene/gl/Cadencer.h"
#include "support/message_box_answer.h"

namespace {

std::string ReferenceList(const std::string& AProperty, const std::string& AName, int ACopies = 1) {
  std::string text = "    " + AProperty + " = <    \r\n";
  for (int i = 0; i < ACopies; ++i)
    text += "      item\r\n        Component = " + AName + "\r\n      end" + (i + 1 < ACopies ? "    \r\n" : ">\r\n");
  return text;
}

std::string Compound(const std::string& AName, const std::string& AMember, int ACopies) {
  return "  object " + AName + ": TCompoundTransformation\r\n" + ReferenceList("Transformations", AMember, ACopies) +
         "  end\r\n";
}

std::string Contraction(const std::string& AName) {
  return "  object " + AName + ": TPointContraction\r\n    Factor = 0.5\r\n  end\r\n";
}

// The root holding AMaps, an IFS of ATop, a uniform selector, a factory and the fractal AFractal
// of two buffers: four objects besides the maps.
std::string Document(const std::string& AMaps, const std::string& ATop, const std::string& AFractal) {
  return "object TDataModule\r\n  Height = 0\r\n  Width = 0\r\n" + AMaps + "  object " + AFractal + "IFS: TIFS\r\n" +
         ReferenceList("Transforms", ATop) +
         "  end\r\n  object Selector: TIIDUniformSelector\r\n  end\r\n"
         "  object Factory: T3DGLSceneBufferFactory\r\n  end\r\n"
         "  object " +
         AFractal + ": TVVariableFractal\r\n" + ReferenceList("IFSs", AFractal + "IFS") +
         "    IFSSelector = Selector\r\n    BufferSelector = Selector\r\n    BufferFactory = Factory\r\n"
         "    BufferCount = 2\r\n  end\r\nend\r\n";
}

// With the root and the four other objects the chain holds exactly as many objects as the
// reader accepts.
int ChainLength() { return static_cast<int>(TextLimits().Objects) - 6; }
std::string ChainMap(int AIndex) { return "C" + std::to_string(AIndex); }

std::string ChainDocument() {
  std::string maps;
  const int n = ChainLength();
  for (int i = 0; i < n; ++i) maps += Compound(ChainMap(i), i + 1 < n ? ChainMap(i + 1) : "Last", 1);
  return Document(maps + Contraction("Last"), "C0", "Chain");
}

constexpr int DiamondDepth = 60;
std::string DiamondMap(int AIndex) { return "D" + std::to_string(AIndex); }

std::string DiamondDocument() {
  std::string maps = Contraction("D0");
  for (int k = 1; k <= DiamondDepth; ++k) maps += Compound(DiamondMap(k), DiamondMap(k - 1), 2);
  return Document(maps, DiamondMap(DiamondDepth), "Diamond");
}

// An item of a compound and the map it is to hold (empty: none).
struct TLink {
  std::string Compound;
  int Item;
  std::string Member;
};

struct TCompoundDocumentCase {
  const char* Title;
  std::function<std::string()> Text;
  int Objects;         // of the document, the root not counted
  std::string Edited;  // the point contraction whose factor is typed into the grid
  std::string Removed;
  std::vector<TLink> AfterRemoval;  // links to check after the removal and after reading back
};

std::vector<TCompoundDocumentCase> Cases() {
  const int n = ChainLength(), middle = ChainLength() / 2;
  return {
      {"Chain",
       ChainDocument,
       n + 5,
       "Last",
       ChainMap(middle),
       {{ChainMap(middle - 1), 0, ""}, {ChainMap(middle + 1), 0, ChainMap(middle + 2)}, {ChainMap(n - 1), 0, "Last"}}},
      {"Diamond",
       DiamondDocument,
       DiamondDepth + 5,
       "D0",
       DiamondMap(30),
       {{DiamondMap(31), 0, ""},
        {DiamondMap(31), 1, ""},
        {DiamondMap(29), 1, DiamondMap(28)},
        {DiamondMap(32), 0, DiamondMap(31)},
        {DiamondMap(DiamondDepth), 1, DiamondMap(59)}}},
  };
}

class CompoundDocumentTest : public MainEditorTest, public ::testing::WithParamInterface<TCompoundDocumentCase> {
protected:
  void SetUp() override {
    FDir = std::make_unique<TTempDirectory>();
    FErrors = std::make_unique<TErrorCapture>();
    std::ofstream("vvariablefractal.vvf", std::ios::binary) << GetParam().Text();
    StartForm();
  }

  // The main window and its editor, on the document in the current directory. A message at
  // load is answered and recorded. The frame clock is the test's: each render of a deep document
  // is slow in a sanitizer build, so a clock in real time would take the animation to its end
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

  void ExpectLinks() const {
    for (const TLink& link : GetParam().AfterRemoval) {
      auto* c = dynamic_cast<TCompoundTransformation*>(Find(link.Compound));
      ASSERT_NE(c, nullptr) << link.Compound;
      EXPECT_EQ(c->Transformations()->GetItem(link.Item)->Component(),
                link.Member.empty() ? nullptr : Find(link.Member))
          << link.Compound << " item " << link.Item;
    }
  }

  std::vector<std::string> Messages;
};

TEST_P(CompoundDocumentTest, LoadsStepsTakesEditsAndReadsBack) {
  const TCompoundDocumentCase& k = GetParam();
  ASSERT_TRUE(Messages.empty()) << Messages.front();
  TVVariableFractal* fractal = Form->CurrentFractal();
  ASSERT_NE(fractal, nullptr);
  ASSERT_EQ(fractal->Name(), k.Title);
  EXPECT_EQ(Form->DocumentRoot()->ComponentCount(), k.Objects);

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

  // A point contraction's factor, in the grid.
  D.ClickNode("TPointContraction");
  D.ClickItem(k.Edited);
  D.GridType("Factor", "0.25");
  auto* edited = dynamic_cast<TPointContraction*>(Find(k.Edited));
  ASSERT_NE(edited, nullptr);
  EXPECT_EQ(edited->Factor(), 0.25f);
  Press(Qt::Key_F8);
  EXPECT_EQ(fractal->IterationCount(), 3);

  // A compound goes; the items that held it hold nothing.
  D.ClickNode("TCompoundTransformation");
  ASSERT_TRUE(D.RemoveInstance(k.Removed));
  EXPECT_EQ(Find(k.Removed), nullptr);
  ExpectLinks();
  Press(Qt::Key_F8);
  EXPECT_EQ(fractal->IterationCount(), 4);

  Press(Qt::Key_S, Qt::ControlModifier);
  EXPECT_TRUE(FErrors->Errors.empty()) << FErrors->Errors.front();

  // Read back at the next start.
  Form->Free();
  Form = nullptr;
  StartForm();
  ASSERT_TRUE(Messages.empty()) << Messages.front();
  EXPECT_EQ(Form->DocumentRoot()->ComponentCount(), k.Objects - 1);
  ExpectLinks();
  EXPECT_EQ(dynamic_cast<TPointContraction*>(Find(k.Edited))->Factor(), 0.25f);
  Press(Qt::Key_F9);
  Press(Qt::Key_F8);
  EXPECT_EQ(Form->CurrentFractal()->IterationCount(), 1);
  EXPECT_TRUE(FErrors->Errors.empty()) << FErrors->Errors.front();
}

INSTANTIATE_TEST_SUITE_P(Documents, CompoundDocumentTest, ::testing::ValuesIn(Cases()),
                         [](const auto& AInfo) { return std::string(AInfo.param.Title); });

}  // namespace
