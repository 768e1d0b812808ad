// The instance list and the selection: what a class node lists, how a selection travels
// through the hook, and the subscription to the hook.
#include <QTest>
#include <QTreeWidget>

#include "editor_test_support.h"
#include "engine/ElementaryTransformations.h"
#include "engine/IFS.h"
#include "engine/VVariableFractal.h"
#include "objecteditor/ObjectEditor.h"
#include "platform/DataModule.h"
#include "platform/PropertyEditorHook.h"
#include "widgets/PropertyGrid.h"

namespace {

using Lines = std::vector<std::string>;

// Marks the list's items so that a test can tell a refill (new items) from no refill.
constexpr int MarkRole = Qt::UserRole + 42;
void MarkItems(QTreeWidget* AList) {
  for (int i = 0; i < AList->topLevelItemCount(); ++i) AList->topLevelItem(i)->setData(0, MarkRole, true);
}
bool ItemsMarked(QTreeWidget* AList) {
  for (int i = 0; i < AList->topLevelItemCount(); ++i)
    if (!AList->topLevelItem(i)->data(0, MarkRole).toBool()) return false;
  return true;
}

// The fixture starts with no node shown and nothing selected, and the editor has a set number of
// handlers on the hook; the hook tests below expect this same count back.
TEST_F(EditorTest, StartsWithNoNodeSelectedAnEmptyListAndAnEmptyGrid) {
  EXPECT_EQ(D.SelectedNode(), "");
  EXPECT_TRUE(D.Captions().empty());
  EXPECT_EQ(Editor->GetShownClass(), nullptr);
  EXPECT_TRUE(Editor->Selection().IsEmpty());
  EXPECT_EQ(Editor->TIPropertyGrid()->Tree()->topLevelItemCount(), 0);
  EXPECT_EQ(Editor->Root(), Root);
  EXPECT_EQ(Hook->HandlerCount(static_cast<const void*>(Editor)), 7);
}

// A node lists the instances whose class is the node's class or a descendant of it. So
// TTransformation and TPointContraction show the same eight contractions, and a class with no
// instances, such as TCompoundTransformation, shows an empty list.
TEST_F(EditorTest, AClassNodeListsTheInstancesOfItsClassAndDescendantsSortedByName) {
  struct TCase {
    const char* Node;
    Lines Captions;
    Lines Classes;
  };
  const Lines contractions{"ContractBackToHalf",  "ContractBackToThird",  "ContractLeftToHalf", "ContractLeftToThird",
                           "ContractRightToHalf", "ContractRightToThird", "ContractTopToHalf",  "ContractTopToThird"};
  // Captions come in name order. The Classes column gives each instance's exact class, not the
  // node's class, so TSelector lists UniformIID with class TIIDUniformSelector.
  const TCase cases[] = {
      {"TTransformation", contractions, Lines(8, "TPointContraction")},
      {"TPointContraction", contractions, Lines(8, "TPointContraction")},
      {"TCompoundTransformation", {}, {}},
      {"TIFS", {"SierpinskiContractToHalf", "SierpinskiContractToThird"}, {"TIFS", "TIFS"}},
      {"TVVariableFractal", {"MixedSierpinski", "Sierpinski"}, {"TVVariableFractal", "TVVariableFractal"}},
      {"TSelector", {"UniformIID"}, {"TIIDUniformSelector"}},
      {"TIIDWeightedSelector", {}, {}},
      {"T3DGLSceneBufferFactory", {"Default3DGLSceneBufFactory"}, {"T3DGLSceneBufferFactory"}},
  };
  for (const TCase& c : cases) {
    D.ClickNode(c.Node);
    EXPECT_EQ(D.SelectedNode(), c.Node);
    EXPECT_EQ(D.Captions(), c.Captions) << c.Node;
    EXPECT_EQ(D.Classes(), c.Classes) << c.Node;
    // After every click, the shown class follows the class of the node chosen in the tree.
    EXPECT_EQ(Editor->GetShownClass(), D.Editor->SelectedClass());
  }
}

// Choosing an item goes through the hook. The editor's selection, its selected instance, the
// grid's selection and the grid's Name row all end on the same object, and the grid gets exactly
// one selection assignment.
TEST_F(EditorTest, ChoosingAnItemSelectsItsObjectThroughTheHook) {
  TDebugCapture debug;
  D.ClickNode("TIFS");
  D.ClickItem("SierpinskiContractToThird");
  TComponent* ifs = Find("SierpinskiContractToThird");
  ASSERT_EQ(Editor->Selection().Count(), 1);
  EXPECT_EQ(Editor->Selection().First(), ifs);
  EXPECT_EQ(Editor->SelectedInstance(), ifs);
  EXPECT_EQ(Editor->TIPropertyGrid()->Selection().First(), ifs);
  EXPECT_EQ(D.GridValue("Name"), "SierpinskiContractToThird");
  EXPECT_EQ(debug.CountOf("TIPropertyGrid.Selection := SierpinskiContractToThird"), 1);
  // The hook reports the editor's selection to whoever asks.
  TPersistentSelectionList asked;
  // GetSelection fills the list it is given with the editor's selection, so the asked list equals
  // the editor's own.
  Hook->GetSelection(asked);
  EXPECT_EQ(asked, Editor->Selection());

  // Choosing it again changes nothing.
  debug.Clear();
  // A click on the item that is already selected causes no second grid assignment, which the zero
  // count proves.
  D.ClickItem("SierpinskiContractToThird");
  EXPECT_EQ(debug.CountOf("TIPropertyGrid.Selection := SierpinskiContractToThird"), 0);
}

// The list's own keyboard navigation feeds the same selection path. Down from MixedSierpinski
// reaches Sierpinski, the next name in sort order, and the grid follows.
TEST_F(EditorTest, TheKeyboardMovesTheSelectionToo) {
  D.ClickNode("TVVariableFractal");
  D.ClickItem("MixedSierpinski");
  QTest::keyClick(Editor->InstanceListView(), Qt::Key_Down);
  EXPECT_EQ(Editor->Selection().First(), Find("Sierpinski"));
  EXPECT_EQ(D.GridValue("Name"), "Sierpinski");
}

// A new rotation is reported as added and then selected. TTransformation covers TRotation, so the
// node stays, and the list shows the new item with its exact class in the second column.
TEST_F(EditorTest, TheSelectedClassNodeStaysWhenItCoversTheSelectedObject) {
  D.ClickNode("TTransformation");
  auto* rotation = TRotation::StaticClass()->CreateComponent(Root);
  rotation->SetName("Spin");
  Hook->PersistentAdded(rotation, false);
  Hook->SelectOnlyThis(rotation);
  EXPECT_EQ(D.SelectedNode(), "TTransformation");
  EXPECT_EQ(D.SelectedCaption(), "Spin");
  EXPECT_EQ(D.Item("Spin")->text(1), "TRotation");
  EXPECT_EQ(Editor->TIPropertyGrid()->Selection().First(), rotation);
}

// When the shown node does not cover the selected object's class, the editor moves to the node for
// that class and lists that node's instances.
TEST_F(EditorTest, ASelectionOutsideTheShownClassSelectsItsNode) {
  D.ClickNode("TIFS");
  Hook->SelectOnlyThis(Find("Sierpinski"));
  EXPECT_EQ(D.SelectedNode(), "TVVariableFractal");
  EXPECT_EQ(D.Captions(), (Lines{"MixedSierpinski", "Sierpinski"}));
  EXPECT_EQ(D.SelectedCaption(), "Sierpinski");
}

// Here the node is chosen after the selection and does not cover MixedSierpinski. The list shows
// no selected item and SelectedInstance is null, but the grid still edits the selected object.
TEST_F(EditorTest, ANodeThatDoesNotCoverTheSelectionListsWithoutSelectedItemWhileTheGridKeepsIt) {
  Hook->SelectOnlyThis(Find("MixedSierpinski"));
  D.ClickNode("TIFS");
  EXPECT_EQ(D.SelectedCaption(), "");
  EXPECT_EQ(Editor->SelectedInstance(), nullptr);
  EXPECT_EQ(Editor->TIPropertyGrid()->Selection().First(), Find("MixedSierpinski"));
  EXPECT_EQ(D.GridValue("Name"), "MixedSierpinski");
  // Back on the fractals, the selected one is selected in the list again.
  D.ClickNode("TVVariableFractal");
  // Going back to a node that covers the selection selects its item in the list again.
  EXPECT_EQ(D.SelectedCaption(), "MixedSierpinski");
}

// PersistentAdded changes the list only when a class is shown and that class covers the added
// object; otherwise the marks prove the items were left as they were.
TEST_F(EditorTest, AnAddedReportOutsideTheShownClassOrWithoutShownClassLeavesTheList) {
  auto* ifs = TIFS::StaticClass()->CreateComponent(Root);
  ifs->SetName("Extra");
  // No class is shown yet, so the report leaves the list empty.
  Hook->PersistentAdded(ifs, false);  // no class shown
  EXPECT_TRUE(D.Captions().empty());

  D.ClickNode("TVVariableFractal");
  MarkItems(Editor->InstanceListView());
  // TIFS lies outside TVVariableFractal, so the marked items must survive this report untouched.
  Hook->PersistentAdded(ifs, false);
  EXPECT_TRUE(ItemsMarked(Editor->InstanceListView()));
  EXPECT_EQ(D.Captions(), (Lines{"MixedSierpinski", "Sierpinski"}));

  D.ClickNode("TIFS");
  Hook->PersistentAdded(ifs, false);
  // Under TIFS the new instance appears, sorted by name ahead of the two existing ones.
  EXPECT_EQ(D.Captions(), (Lines{"Extra", "SierpinskiContractToHalf", "SierpinskiContractToThird"}));
}

// A rename report relabels and resorts the list only when the renamed object is listed. Renaming
// Sierpinski, which is outside TIFS, leaves the captions as they were.
TEST_F(EditorTest, RenamesReportedThroughTheHookRelabelTheListedItemOnly) {
  D.ClickNode("TIFS");
  auto* half = Find("SierpinskiContractToHalf");
  half->SetName("ZHalf");
  Hook->ComponentRenamed(half);
  // "ZHalf" sorts after "SierpinskiContractToThird", so the rename also changes the order.
  EXPECT_EQ(D.Captions(), (Lines{"SierpinskiContractToThird", "ZHalf"}));
  auto* fractal = Find("Sierpinski");
  fractal->SetName("Other");
  Hook->ComponentRenamed(fractal);
  EXPECT_EQ(D.Captions(), (Lines{"SierpinskiContractToThird", "ZHalf"}));
}

// Setting the hook the editor already has must not resubscribe, refill or log anything. Setting
// null removes every handler and clears the list, the root and the grid's hook.
TEST_F(EditorTest, SettingTheSameHookDoesNothingAndNilLeavesTheHook) {
  D.ClickNode("TIFS");
  MarkItems(Editor->InstanceListView());
  TDebugCapture debug;
  Editor->SetPropertyEditorHook(Hook);
  EXPECT_EQ(Hook->HandlerCount(static_cast<const void*>(Editor)), 7);
  EXPECT_TRUE(ItemsMarked(Editor->InstanceListView()));
  EXPECT_TRUE(debug.Lines().empty());

  Editor->SetPropertyEditorHook(nullptr);
  EXPECT_EQ(Hook->HandlerCount(static_cast<const void*>(Editor)), 0);
  EXPECT_TRUE(D.Captions().empty());
  EXPECT_EQ(Editor->Root(), nullptr);
  EXPECT_EQ(Editor->TIPropertyGrid()->PropertyEditorHook(), nullptr);
  // Without a hook the list stays empty, whatever the root.
  Editor->SetRoot(Root);
  EXPECT_TRUE(D.Captions().empty());
}

// Switching hooks removes every handler from the old hook and subscribes the same count to the new
// one. The list is refilled from the new hook's lookup root, which holds only Lonely.
TEST_F(EditorTest, ANewHookReplacesTheOldOneCompletely) {
  TOwnedPtr<TPropertyEditorHook> other(new TPropertyEditorHook(nullptr));
  TOwnedPtr<TDataModule> otherRoot(new TDataModule(nullptr));
  (new TIFS(otherRoot.get()))->SetName("Lonely");
  other->SetLookupRoot(otherRoot.get());
  D.ClickNode("TIFS");
  Editor->SetPropertyEditorHook(other.get());
  EXPECT_EQ(Hook->HandlerCount(static_cast<const void*>(Editor)), 0);
  EXPECT_EQ(other->HandlerCount(static_cast<const void*>(Editor)), 7);
  EXPECT_EQ(D.Captions(), (Lines{"Lonely"}));
  // The editor goes back to the fixture's hook before other and otherRoot are destroyed at the end
  // of this scope.
  Editor->SetPropertyEditorHook(Hook);
}

// Deleting the editor leaves no handlers on the hook. The hook still accepts a selection
// afterwards, and GetSelection then gives an empty list, because the editor was the one answering
// it.
TEST_F(EditorTest, TheDestroyedEditorLeavesTheHookUsable) {
  D.ClickNode("TIFS");
  D.ClickItem("SierpinskiContractToHalf");
  delete Editor;
  Editor = nullptr;
  EXPECT_EQ(Hook->HandlerCount(), 0);
  Hook->SelectOnlyThis(Find("Sierpinski"));
  TPersistentSelectionList asked;
  Hook->GetSelection(asked);
  EXPECT_TRUE(asked.IsEmpty());
}

// close only hides the window. The editor stays subscribed, so a selection made while it is hidden
// is already in the list when EnsureVisible(true) shows it again.
TEST_F(EditorTest, TheCloseBoxOnlyHidesTheEditorWhichKeepsFollowingTheHook) {
  D.ClickNode("TIFS");
  Editor->close();
  EXPECT_FALSE(Editor->isVisible());
  Hook->SelectOnlyThis(Find("SierpinskiContractToHalf"));
  EXPECT_EQ(D.SelectedCaption(), "SierpinskiContractToHalf");
  Editor->EnsureVisible(true);
  EXPECT_TRUE(Editor->isVisible());
  EXPECT_EQ(D.Captions(), (Lines{"SierpinskiContractToHalf", "SierpinskiContractToThird"}));
}

// After a move far off the screen, EnsureVisible must put the frame inside the screen's available
// area, with its top-left corner no further left or up than the screen's.
TEST_F(EditorTest, EnsureVisibleBringsAWindowFromOffTheScreenBack) {
  Editor->move(-5000, -5000);
  Editor->EnsureVisible(true);
  const QRect screen = Editor->screen()->availableGeometry();
  EXPECT_TRUE(screen.intersects(Editor->frameGeometry()));
  EXPECT_GE(Editor->frameGeometry().left(), screen.left());
  EXPECT_GE(Editor->frameGeometry().top(), screen.top());
}

// A lookup-root change sent through the hook reaches the grid once and refills the list from the
// new root, while TIFS stays the shown class. Setting Root back brings its two IFS back.
TEST_F(EditorTest, ALookupRootChangeIsPassedToTheGridAndTheList) {
  TOwnedPtr<TDataModule> otherRoot(new TDataModule(nullptr));
  (new TIFS(otherRoot.get()))->SetName("Lonely");
  D.ClickNode("TIFS");
  TDebugCapture debug;
  Hook->SetLookupRoot(otherRoot.get());
  EXPECT_EQ(debug.CountOf("TIPropertyGrid.PropHookChangeLookupRoot"), 1);
  EXPECT_EQ(D.Captions(), (Lines{"Lonely"}));
  Hook->SetLookupRoot(Root);
  EXPECT_EQ(D.Captions(), (Lines{"SierpinskiContractToHalf", "SierpinskiContractToThird"}));
}

}  // namespace
