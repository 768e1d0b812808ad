// A name cleared in the editor's grid is refused, and the document saved with Ctrl+S and read at
// the next start keeps the name and every reference to the object.
#include <QApplication>
#include <QTest>
#include <QTreeWidget>

#include <fstream>
#include <sstream>

#include "app/MainForm.h"
#include "engine/ComponentReferences.h"
#include "engine/VVariableFractal.h"
#include "main_editor_fixture.h"
#include "objecteditor/ObjectEditor.h"

namespace {

using Lines = std::vector<std::string>;

struct TClearedName {
  const char* Node;
  const char* Item;
  Lines Captions;
};

void PrintTo(const TClearedName& ACase, std::ostream* AStream) { *AStream << ACase.Item; }

class ClearedNameTest : public MainEditorTest, public ::testing::WithParamInterface<TClearedName> {
protected:
  // The names that the fractals' IFSs lists refer to, in order.
  Lines FractalReferences() const {
    Lines r;
    for (TComponent* c : Form->DocumentRoot()->ComponentList())
      if (auto* f = dynamic_cast<TVVariableFractal*>(c))
        for (int i = 0; i < f->IFSs()->Count(); ++i) {
          TComponent* ifs = f->IFSs()->GetItem(i)->Component();
          r.push_back(f->Name() + ": " + (ifs ? ifs->Name() : "(none)"));
        }
    return r;
  }
};

TEST_P(ClearedNameTest, IsRefusedAndTheSavedDocumentKeepsTheNameAndItsReferences) {
  const TClearedName& c = GetParam();
  const Lines references = FractalReferences();
  D.ClickNode(c.Node);
  D.ClickItem(c.Item);
  D.GridType("Name", "");
  ASSERT_EQ(FErrors->Errors.size(), 1u);
  EXPECT_EQ(FErrors->Errors[0], "\"\" is not a valid component name");
  EXPECT_NE(Find(c.Item), nullptr);
  EXPECT_EQ(D.GridValue("Name"), c.Item);
  EXPECT_EQ(D.Captions(), c.Captions);
  EXPECT_EQ(FractalList(), (Lines{"MixedSierpinski", "Sierpinski"}));

  QApplication::setActiveWindow(Form->Window());
  QTest::keyClick(Form->VVFListView(), Qt::Key_S, Qt::ControlModifier);
  std::ifstream in("vvariablefractal.vvf", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find(std::string("  object ") + c.Item + ": "), std::string::npos);

  // The next start reads the saved document.
  Form->Free();
  Form = new TMainForm(nullptr);
  Editor = Form->ObjectEditor();
  D.Editor = Editor;
  EXPECT_EQ(FractalReferences(), references);
  EXPECT_EQ(FractalList(), (Lines{"MixedSierpinski", "Sierpinski"}));
  EXPECT_EQ(FErrors->Errors.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Objects, ClearedNameTest,
    ::testing::Values(
        TClearedName{"TVVariableFractal", "MixedSierpinski", {"MixedSierpinski", "Sierpinski"}},
        TClearedName{"TIFS", "SierpinskiContractToHalf", {"SierpinskiContractToHalf", "SierpinskiContractToThird"}}));

}  // namespace
