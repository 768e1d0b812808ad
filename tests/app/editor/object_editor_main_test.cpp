// The editor inside the main window: start-up, Edit (F2), and the fractal list following the
// editor's commands.
#include <QApplication>
#include <QHeaderView>
#include <QTest>
#include <QTreeWidget>

#include "app/MainForm.h"
#include "engine/IFS.h"
#include "engine/VVariableFractal.h"
#include "main_editor_fixture.h"
#include "objecteditor/ObjectEditor.h"
#include "platform/PropertyEditorHook.h"
#include "widgets/PropertyGrid.h"

namespace {

using Lines = std::vector<std::string>;
// This debug line is written each time the grid's selection becomes MixedSierpinski, so counting
// it shows whether an F2 set the selection anew.
constexpr const char* SelectionLine = "TIPropertyGrid.Selection := MixedSierpinski";

TEST_F(MainEditorTest, TheEditorIsShownEmptyAtStartWithTheClassesAndTheHook) {
  EXPECT_TRUE(Editor->isVisible());
  EXPECT_EQ(Editor->PropertyEditorHook(), Form->PropertyEditorHook());
  EXPECT_EQ(Editor->Root(), Form->DocumentRoot());
  EXPECT_EQ(D.TreeLines().size(), 13u);
  EXPECT_EQ(D.SelectedNode(), "");
  EXPECT_TRUE(D.Captions().empty());
  EXPECT_TRUE(Editor->Selection().IsEmpty());
  EXPECT_EQ(Editor->TIPropertyGrid()->Tree()->topLevelItemCount(), 0);
}

TEST_F(MainEditorTest, F2SelectsTheCurrentFractalOnceAndThenOnlyBringsTheEditorUp) {
  TDebugCapture debug;
  PressF2();
  EXPECT_EQ(D.SelectedNode(), "TVVariableFractal");
  EXPECT_EQ(D.Captions(), (Lines{"MixedSierpinski", "Sierpinski"}));
  EXPECT_EQ(D.SelectedCaption(), "MixedSierpinski");
  EXPECT_EQ(Editor->TIPropertyGrid()->Selection().First(), Find("MixedSierpinski"));
  EXPECT_EQ(D.GridValue("Name"), "MixedSierpinski");
  // The first F2 sets the selection exactly once.
  EXPECT_EQ(debug.CountOf(SelectionLine), 1);

  // A mark under a private role on the list row: if a later F2 rebuilt the list, the new row would
  // lack it, so a surviving mark shows the row was kept.
  QTreeWidgetItem* first = D.Item("MixedSierpinski");
  first->setData(0, Qt::UserRole + 42, true);
  debug.Clear();
  PressF2();
  // The second F2 logs nothing at all, so it set no selection and only raised the editor.
  EXPECT_TRUE(debug.Lines().empty());
  EXPECT_TRUE(D.Item("MixedSierpinski")->data(0, Qt::UserRole + 42).toBool());
  EXPECT_TRUE(Editor->isVisible());
}

TEST_F(MainEditorTest, F2KeepsAClassNodeThatCoversTheFractal) {
  D.ClickNode("TIFS");
  PressF2();
  // The TIFS node is replaced by the fractal's class node.
  EXPECT_EQ(D.SelectedNode(), "TVVariableFractal");
  // Another choice from the list, then back with F2.
  D.ClickItem("Sierpinski");
  // Even with another item of the same class chosen, F2 goes back to the current fractal,
  // MixedSierpinski.
  PressF2();
  EXPECT_EQ(D.SelectedCaption(), "MixedSierpinski");
}

TEST_F(MainEditorTest, F2ShowsAClosedEditorAgainWithItsContent) {
  PressF2();
  Editor->close();
  ASSERT_FALSE(Editor->isVisible());
  TDebugCapture debug;
  PressF2();
  EXPECT_TRUE(Editor->isVisible());
  EXPECT_EQ(D.Captions(), (Lines{"MixedSierpinski", "Sierpinski"}));
  EXPECT_EQ(D.SelectedCaption(), "MixedSierpinski");
  // Reopening logs no selection: the content shown is the content kept from before closing.
  EXPECT_TRUE(debug.Lines().empty());
}

TEST_F(MainEditorTest, F2WithoutCurrentFractalOnlyShowsTheEditor) {
  PressF2();
  ASSERT_TRUE(D.RemoveInstance("MixedSierpinski"));
  ASSERT_TRUE(D.RemoveInstance("Sierpinski"));
  // With both fractals removed there is no current fractal, which is the case under test.
  ASSERT_EQ(Form->CurrentFractal(), nullptr);
  Editor->close();
  TDebugCapture debug;
  PressF2();
  EXPECT_TRUE(Editor->isVisible());
  EXPECT_TRUE(debug.Lines().empty());
  EXPECT_TRUE(D.Captions().empty());
  EXPECT_TRUE(FErrors->Errors.empty());
}

TEST_F(MainEditorTest, ADoubleClickOnTheFractalListIsEdit) {
  QTreeWidgetItem* row = Form->VVFListView()->topLevelItem(1);
  ASSERT_EQ(row->text(0), "Sierpinski");
  const QPoint pos = Form->VVFListView()->visualItemRect(row).center();
  // The single click comes first; the double click alone would not change the current fractal.
  QTest::mouseClick(Form->VVFListView()->viewport(), Qt::LeftButton, {}, pos);
  QTest::mouseDClick(Form->VVFListView()->viewport(), Qt::LeftButton, {}, pos);
  QApplication::processEvents();
  // The click made Sierpinski the current fractal; Edit selects it.
  EXPECT_EQ(D.SelectedCaption(), "Sierpinski");
  EXPECT_EQ(D.GridValue("Name"), "Sierpinski");
}

TEST_F(MainEditorTest, ADoubleClickBelowTheLastItemIsEditToo) {
  QTreeWidget* list = Form->VVFListView();
  const QRect last = list->visualItemRect(list->topLevelItem(list->topLevelItemCount() - 1));
  const QPoint below(last.center().x(), last.bottom() + 40);
  // 40 pixels below the last row is empty viewport, as itemAt confirms, so Edit works on the
  // current fractal and not on a clicked row.
  ASSERT_EQ(list->itemAt(below), nullptr);
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, below);
  QApplication::processEvents();
  EXPECT_EQ(D.SelectedCaption(), "MixedSierpinski");
  EXPECT_EQ(D.GridValue("Name"), "MixedSierpinski");
}

// The current fractal removed in the editor, with its row chosen in the list first or not: the
// list shows no selection, and a click on the row that followed makes that fractal current.
class RemovedCurrentFractalTest : public MainEditorTest, public ::testing::WithParamInterface<bool> {};

TEST_P(RemovedCurrentFractalTest, LeavesNoSelectedRowAndTheNextRowCanBeChosen) {
  QTreeWidget* list = Form->VVFListView();
  // An ASSERT inside the lambda returns only from the lambda, so each call is wrapped in
  // ASSERT_NO_FATAL_FAILURE to stop the test as well.
  auto clickRow = [list](const char* ACaption) {
    QTreeWidgetItem* row = list->findItems(ACaption, Qt::MatchExactly).value(0);
    ASSERT_NE(row, nullptr);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(row).center());
    QApplication::processEvents();
  };
  // When the parameter is true, the row is chosen in the list before the removal; when false,
  // MixedSierpinski is current only as the fractal shown at start.
  if (GetParam()) {
    ASSERT_NO_FATAL_FAILURE(clickRow("MixedSierpinski"));
  }
  PressF2();
  ASSERT_TRUE(D.RemoveInstance("MixedSierpinski"));
  EXPECT_EQ(Form->CurrentFractal(), nullptr);
  EXPECT_EQ(FractalList(), (Lines{"Sierpinski"}));
  EXPECT_TRUE(list->selectedItems().isEmpty());

  ASSERT_NO_FATAL_FAILURE(clickRow("Sierpinski"));
  ASSERT_NE(Form->CurrentFractal(), nullptr);
  EXPECT_EQ(Form->CurrentFractal()->Name(), "Sierpinski");
  // The main window is made active so that F9 reaches its shortcut.
  QApplication::setActiveWindow(Form->Window());
  QTest::keyClick(list, Qt::Key_F9);
  EXPECT_TRUE(Form->CurrentFractal()->Initialized());
  EXPECT_TRUE(FErrors->Errors.empty());
}

INSTANTIATE_TEST_SUITE_P(RowChosenFirst, RemovedCurrentFractalTest, ::testing::Bool());

TEST_F(MainEditorTest, ARenamedFractalMovesToItsPlaceInTheSortedList) {
  PressF2();
  D.GridType("Name", "Zeta");
  // The list sorts by name: Zeta, renamed from MixedSierpinski, moves after Sierpinski.
  EXPECT_EQ(FractalList(), (Lines{"Sierpinski", "Zeta"}));
  Form->VVFListView()->header()->sectionClicked(1);  // sorted by the "IFSs" column: 1 before 2
  D.ClickItem("Sierpinski");
  D.GridType("Name", "Zulu");
  // Sorted by the IFSs column, Sierpinski, renamed Zulu with one IFS, stays before Zeta with two,
  // although Zulu comes after Zeta by name.
  EXPECT_EQ(FractalList(), (Lines{"Zulu", "Zeta"}));
  EXPECT_TRUE(FErrors->Errors.empty());
}

TEST_F(MainEditorTest, AnAddedFractalJoinsTheFractalListAndOtherClassesLeaveItAlone) {
  TDebugCapture debug;
  ASSERT_TRUE(D.AddInstance("TIFS"));
  // Adding an object of a class other than TVVariableFractal does not rebuild the fractal list.
  EXPECT_EQ(debug.CountOf("TMainForm.RefreshVVFList"), 0);
  EXPECT_EQ(FractalList(), (Lines{"MixedSierpinski", "Sierpinski"}));

  ASSERT_TRUE(D.AddInstance("TVVariableFractal"));
  // A new fractal rebuilds the list exactly once.
  EXPECT_EQ(debug.CountOf("TMainForm.RefreshVVFList"), 1);
  EXPECT_EQ(FractalList(), (Lines{"MixedSierpinski", "Sierpinski", "VVariableFractal1"}));
  // The added fractal is named from its class with the suffix 1 and is the editor's selection.
  EXPECT_EQ(D.SelectedCaption(), "VVariableFractal1");
  EXPECT_TRUE(FErrors->Errors.empty());
}

TEST_F(MainEditorTest, ARemovedFractalLeavesTheFractalList) {
  PressF2();
  ASSERT_TRUE(D.RemoveInstance("Sierpinski"));
  EXPECT_EQ(Find("Sierpinski"), nullptr);
  EXPECT_EQ(FractalList(), (Lines{"MixedSierpinski"}));
  EXPECT_EQ(D.Captions(), (Lines{"MixedSierpinski"}));
  EXPECT_EQ(D.SelectedCaption(), "MixedSierpinski");
}

TEST_F(MainEditorTest, RenamingAFractalInTheGridRenamesItInBothLists) {
  PressF2();
  TComponent* fractal = Find("MixedSierpinski");
  D.GridType("Name", "Alpha");
  EXPECT_EQ(fractal->Name(), "Alpha");
  EXPECT_EQ(Form->CurrentFractal(), fractal);
  EXPECT_EQ(D.Captions(), (Lines{"Alpha", "Sierpinski"}));
  EXPECT_EQ(FractalList(), (Lines{"Alpha", "Sierpinski"}));
  EXPECT_EQ(D.GridValue("Name"), "Alpha");
  EXPECT_TRUE(FErrors->Errors.empty());
}

TEST_F(MainEditorTest, ATakenNameIsRefusedThroughTheExceptionHandler) {
  PressF2();
  D.GridType("Name", "Sierpinski");
  ASSERT_EQ(FErrors->Errors.size(), 1u);
  // The refusal reaches the program's exception handler, whose text the error capture records.
  EXPECT_EQ(FErrors->Errors[0], "Duplicate name: A component named \"Sierpinski\" already exists");
  EXPECT_NE(Find("MixedSierpinski"), nullptr);
  // The grid shows the old name again and the lists keep it, so the refused rename left nothing
  // behind.
  EXPECT_EQ(D.GridValue("Name"), "MixedSierpinski");
  EXPECT_EQ(D.Captions(), (Lines{"MixedSierpinski", "Sierpinski"}));
  EXPECT_EQ(FractalList(), (Lines{"MixedSierpinski", "Sierpinski"}));
}

}  // namespace
