// The property grid of the editor: the rows of each kind of object and their editors, value
// edits that reach the next render, reference lists, and refused values.
#include <QAbstractItemView>
#include <QComboBox>
#include <QTreeWidget>
#include <algorithm>
#include <functional>

#include "editor_test_support.h"
#include "engine/ComponentReferences.h"
#include "engine/ElementaryTransformations.h"
#include "engine/IFS.h"
#include "engine/VVariableFractal.h"
#include "objecteditor/ObjectEditor.h"
#include "platform/DataModule.h"
#include "platform/PropEditors.h"
#include "platform/PropertyEditorHook.h"
#include "scene/Coordinates.h"
#include "widgets/PropertyGrid.h"

namespace {

using Lines = std::vector<std::string>;

class EditorGridTest : public EditorTest {
protected:
  // The class node is clicked first because the list shows the instances of the selected class;
  // then the row is clicked by its caption.
  void Show(const char* ANode, const char* AItem) {
    D.ClickNode(ANode);
    D.ClickItem(AItem);
  }
  TPointContraction* Contraction(const char* AName) { return static_cast<TPointContraction*>(Find(AName)); }
  TIFS* IFS(const char* AName) { return static_cast<TIFS*>(Find(AName)); }
  // Returns the names of the IFS's transforms in order, with "(none)" for an item that has no
  // component, matching the grid's text for an empty reference.
  std::vector<std::string> TransformNames(TIFS* AIFS) {
    std::vector<std::string> r;
    for (int i = 0; i < AIFS->Transforms()->Count(); ++i) {
      TComponent* c = AIFS->Transforms()->GetItem(i)->Component();
      r.push_back(c ? c->Name() : "(none)");
    }
    return r;
  }
};

TEST_F(EditorGridTest, ShowsEveryPublishedPropertyInDeclarationOrderButTag) {
  struct TCase {
    const char* Node;
    const char* Item;
    Lines Rows;
  };
  // The rows follow declaration order, and no list includes Tag, the property that
  // RegisterProgramPropertyEditors registers with a null editor.
  const TCase cases[] = {
      {"TPointContraction", "ContractTopToHalf", {"Name", "Point", "Factor"}},
      {"TIFS", "SierpinskiContractToHalf", {"Name", "Transforms"}},
      {"TVVariableFractal",
       "MixedSierpinski",
       {"Name", "IFSs", "IFSSelector", "BufferSelector", "BufferFactory", "BufferCount", "InitialShape",
        "InitialTransform"}},
      {"TIIDUniformSelector", "UniformIID", {"Name"}},
  };
  for (const TCase& c : cases) {
    Show(c.Node, c.Item);
    EXPECT_EQ(D.GridRows(), c.Rows) << c.Item;
  }
}

TEST_F(EditorGridTest, CoordinatesShowTheirComponentsInTheValueAndAsSubProperties) {
  Show("TPointContraction", "ContractTopToHalf");
  const TGLCoordinates3* p = Contraction("ContractTopToHalf")->Point();
  QTreeWidgetItem* row = Editor->TIPropertyGrid()->FindRow("Point");
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(Editor->TIPropertyGrid()->EditorOf(row)->ClassName(), "TGLCoordinatesProperty");
  EXPECT_EQ(row->childCount(), 3);
  EXPECT_EQ(D.GridValue("Point.X"), SingleToPropText(p->X()));
  // The Point row shows "(X; Y; Z)", with each part in the same text form as its own sub-row.
  EXPECT_EQ(D.GridValue("Point"),
            "(" + SingleToPropText(p->X()) + "; " + SingleToPropText(p->Y()) + "; " + SingleToPropText(p->Z()) + ")");
  EXPECT_EQ(D.GridValue("Factor"), "0.5");
}

TEST_F(EditorGridTest, AnEditedFactorReachesTheNextRender) {
  Show("TPointContraction", "ContractTopToHalf");
  TPointContraction* c = Contraction("ContractTopToHalf");
  // The expected values come from a new contraction built with the same point and factor 0.25.
  // After the edit, both GetMatrix and ComputeMatrix(0.5f) must equal its values, and the grid
  // must refresh once.
  TOwnedPtr<TPointContraction> expected(TPointContraction::CreateWith(nullptr, c->Point()->AsVector(), 0.25f));
  const TMatrix before = c->GetMatrix();
  TDebugCapture debug;
  D.GridType("Factor", "0.25");
  EXPECT_EQ(c->Factor(), 0.25f);
  EXPECT_EQ(D.GridValue("Factor"), "0.25");
  EXPECT_EQ(debug.CountOf("TIPropertyGrid.RefreshPropertyValues"), 1);
  EXPECT_FALSE(c->GetMatrix() == before);
  EXPECT_EQ(c->GetMatrix(), expected->GetMatrix());
  EXPECT_EQ(c->ComputeMatrix(0.5f), expected->ComputeMatrix(0.5f));
  EXPECT_TRUE(FErrors->Errors.empty());
}

TEST_F(EditorGridTest, AnEditedCoordinateReachesTheNextRender) {
  Show("TPointContraction", "ContractTopToHalf");
  TPointContraction* c = Contraction("ContractTopToHalf");
  TVector moved = c->Point()->AsVector();
  moved.V[0] = 2;
  // Only X moves to 2, so the expected point keeps the old Y and Z; the parent Point row must then
  // begin with "(2; ".
  TOwnedPtr<TPointContraction> expected(TPointContraction::CreateWith(nullptr, moved, c->Factor()));
  const TMatrix before = c->GetMatrix();
  TDebugCapture debug;
  D.GridType("Point.X", "2");
  EXPECT_EQ(c->Point()->X(), 2.0f);
  EXPECT_EQ(D.GridValue("Point.X"), "2");
  EXPECT_EQ(D.GridValue("Point").substr(0, 4), "(2; ");
  EXPECT_EQ(debug.CountOf("TIPropertyGrid.RefreshPropertyValues"), 1);
  EXPECT_FALSE(c->GetMatrix() == before);
  EXPECT_EQ(c->GetMatrix(), expected->GetMatrix());
}

TEST_F(EditorGridTest, ARefusedValueKeepsTheOldOne) {
  Show("TPointContraction", "ContractTopToHalf");
  TPointContraction* c = Contraction("ContractTopToHalf");
  // "half" is not a number, so one error reaches the handler, and both the object and the grid
  // keep 0.5.
  D.GridType("Factor", "half");
  ASSERT_EQ(FErrors->Errors.size(), 1u);
  EXPECT_EQ(c->Factor(), 0.5f);
  EXPECT_EQ(D.GridValue("Factor"), "0.5");
}

TEST_F(EditorGridTest, RenamingInTheGridRelabelsAndResortsTheList) {
  Show("TIFS", "SierpinskiContractToHalf");
  // After the rename to Zigzag, the row sorts after SierpinskiContractToThird and stays selected.
  D.GridType("Name", "Zigzag");
  EXPECT_EQ(IFS("Zigzag"), Editor->Selection().First());
  EXPECT_EQ(D.Captions(), (Lines{"SierpinskiContractToThird", "Zigzag"}));
  EXPECT_EQ(D.SelectedCaption(), "Zigzag");

  // A rename to a name that already exists is refused; the error text reaches the handler as
  // raised, and both the grid and the list keep Zigzag.
  D.GridType("Name", "SierpinskiContractToThird");
  ASSERT_EQ(FErrors->Errors.size(), 1u);
  EXPECT_EQ(FErrors->Errors[0], "Duplicate name: A component named \"SierpinskiContractToThird\" already exists");
  EXPECT_EQ(D.GridValue("Name"), "Zigzag");
  EXPECT_EQ(D.Captions(), (Lines{"SierpinskiContractToThird", "Zigzag"}));
}

TEST_F(EditorGridTest, ReferencesOfferTheComponentsOfTheirClassOnly) {
  Show("TVVariableFractal", "MixedSierpinski");
  // Each reference list starts with "(none)" followed by components of the matching class only;
  // InitialTransform offers nine entries.
  EXPECT_EQ(D.GridChoices("IFSSelector"), (Lines{"(none)", "UniformIID"}));
  EXPECT_EQ(D.GridChoices("BufferFactory"), (Lines{"(none)", "Default3DGLSceneBufFactory"}));
  EXPECT_EQ(D.GridChoices("IFSs.0.Component"),
            (Lines{"(none)", "SierpinskiContractToHalf", "SierpinskiContractToThird"}));
  EXPECT_EQ(D.GridChoices("InitialTransform").size(), 9u);

  // Item 0 already refers to SierpinskiContractToHalf, so after this choice both items point to
  // the same IFS.
  D.GridChoose("IFSs.1.Component", "SierpinskiContractToHalf");
  auto* f = static_cast<TVVariableFractal*>(Find("MixedSierpinski"));
  EXPECT_EQ(f->IFSs()->GetItem(1)->Component(), Find("SierpinskiContractToHalf"));
  EXPECT_EQ(D.GridValue("IFSs.1.Component"), "SierpinskiContractToHalf");
  EXPECT_TRUE(FErrors->Errors.empty());
}

TEST_F(EditorGridTest, TheNameColumnFitsTheLongestName) {
  Show("TVVariableFractal", "MixedSierpinski");
  QTreeWidget* tree = Editor->TIPropertyGrid()->Tree();
  // Every name with the indentation of its level, sub-properties included.
  int needed = 0;
  // Recurses through every row. A row at level L needs L indentations plus its text width, and
  // top-level rows count as level 1.
  std::function<void(QTreeWidgetItem*, int)> measure = [&](QTreeWidgetItem* AParent, int ALevel) {
    for (int i = 0; i < AParent->childCount(); ++i) {
      QTreeWidgetItem* row = AParent->child(i);
      needed = std::max(needed, tree->indentation() * ALevel + tree->fontMetrics().horizontalAdvance(row->text(0)));
      measure(row, ALevel + 1);
    }
  };
  measure(tree->invisibleRootItem(), 1);
  // Confirms that the measurement included at least the BufferSelector row.
  ASSERT_GE(needed, tree->indentation() + tree->fontMetrics().horizontalAdvance("BufferSelector"));
  // The column must be wide enough, but no more than 20 pixels wider than needed.
  EXPECT_GE(tree->columnWidth(0), needed);
  EXPECT_LE(tree->columnWidth(0), needed + 20);
}

// One click on an enumeration or reference cell opens its list of choices.
class EditorGridChoicesTest : public EditorGridTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(EditorGridChoicesTest, OneClickOpensTheChoices) {
  Show("TVVariableFractal", "MixedSierpinski");
  QTreeWidget* tree = Editor->TIPropertyGrid()->Tree();
  QTreeWidgetItem* row = Editor->TIPropertyGrid()->FindRow(GetParam());
  ASSERT_NE(row, nullptr);
  // Ancestors are expanded so that the sub-row IFSs.0.Component has a rectangle. One click must
  // leave a combo box in the cell with its list already visible, and hidePopup closes it.
  for (QTreeWidgetItem* p = row->parent(); p; p = p->parent()) p->setExpanded(true);
  const QModelIndex value = tree->indexFromItem(row, 1);
  TEditorDriver::Click(tree->viewport(), tree->visualRect(value).center());
  auto* combo = qobject_cast<QComboBox*>(tree->indexWidget(value));
  ASSERT_NE(combo, nullptr);
  EXPECT_TRUE(combo->view()->isVisible());
  combo->hidePopup();
}

// Runs the test once for each row path.
INSTANTIATE_TEST_SUITE_P(Cells, EditorGridChoicesTest,
                         ::testing::Values("InitialShape", "BufferSelector", "IFSs.0.Component"));

// The grid's menu appends an item with no component, and a choice fills it. Move Up swaps it with
// the item before it. Delete Item on row 0 shifts the rest, so Transforms.0 then shows the former
// second item.
TEST_F(EditorGridTest, AnIFSsMapsCanBeAddedChosenReorderedAndRemoved) {
  Show("TIFS", "SierpinskiContractToHalf");
  TIFS* ifs = IFS("SierpinskiContractToHalf");
  const Lines start{"ContractTopToHalf", "ContractBackToHalf", "ContractLeftToHalf", "ContractRightToHalf"};
  ASSERT_EQ(TransformNames(ifs), start);

  ASSERT_TRUE(D.GridMenu("Transforms", "&Add Item"));
  ASSERT_EQ(TransformNames(ifs), (Lines{start[0], start[1], start[2], start[3], "(none)"}));
  const Lines choices = D.GridChoices("Transforms.4.Component");
  EXPECT_EQ(choices.size(), 9u);  // "(none)" and the eight contractions, no IFS
  EXPECT_EQ(choices.front(), "(none)");
  D.GridChoose("Transforms.4.Component", "ContractTopToThird");
  EXPECT_EQ(TransformNames(ifs).back(), "ContractTopToThird");

  ASSERT_TRUE(D.GridMenu("Transforms.4", "Move &Up"));
  EXPECT_EQ(TransformNames(ifs), (Lines{start[0], start[1], start[2], "ContractTopToThird", start[3]}));
  ASSERT_TRUE(D.GridMenu("Transforms.0", "&Delete Item"));
  EXPECT_EQ(TransformNames(ifs), (Lines{start[1], start[2], "ContractTopToThird", start[3]}));
  EXPECT_EQ(D.GridValue("Transforms.0.Component"), start[1]);
  EXPECT_TRUE(FErrors->Errors.empty());
}

}  // namespace
