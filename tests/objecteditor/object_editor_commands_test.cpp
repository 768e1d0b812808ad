// Add Instance and Remove Instance, driven through the context menus.
#include <QTreeWidget>

#include "document/DocumentClasses.h"
#include "document/DocumentFile.h"
#include "editor_test_support.h"
#include "engine/ComponentReferences.h"
#include "engine/IFS.h"
#include "engine/SceneBuffer.h"
#include "engine/VVariableFractal.h"
#include "objecteditor/ObjectEditor.h"
#include "platform/DataModule.h"
#include "platform/Exceptions.h"
#include "platform/PropertyEditorHook.h"
#include "platform/Streaming.h"
#include "platform/StreamingParser.h"
#include "support/temp_directory.h"
#include "widgets/PropertyGrid.h"

namespace {

using Lines = std::vector<std::string>;

// Each pass adds one TIFS through the menu. The new component is appended at index before and
// named with the next number. Its selection must reach the grid exactly once, counted in that
// pass's own debug capture.
TEST_F(EditorTest, AddInstanceOnTIFSGivesIFS1ThenIFS2ThenIFS3EachSelectedAndShown) {
  for (const char* expected : {"IFS1", "IFS2", "IFS3"}) {
    TDebugCapture debug;
    const int before = Root->ComponentCount();
    ASSERT_TRUE(D.AddInstance("TIFS"));
    ASSERT_EQ(Root->ComponentCount(), before + 1);
    TComponent* added = Root->Components(before);
    EXPECT_EQ(added->Name(), expected);
    EXPECT_EQ(added->ClassType(), TIFS::StaticClass());
    EXPECT_EQ(D.SelectedCaption(), expected);
    EXPECT_EQ(Editor->Selection().First(), added);
    EXPECT_EQ(D.GridValue("Name"), expected);
    EXPECT_EQ(D.GridValue("Transforms"), "(TComponentReferences)");
    EXPECT_EQ(debug.CountOf(std::string("TIPropertyGrid.Selection := ") + expected), 1);
  }
  // The list is ordered by caption, so the three new IFSs come before the two of the default
  // document.
  EXPECT_EQ(D.Captions(), (Lines{"IFS1", "IFS2", "IFS3", "SierpinskiContractToHalf", "SierpinskiContractToThird"}));
  EXPECT_TRUE(FErrors->Errors.empty());
}

TEST_F(EditorTest, AddInstanceContinuesFromTheLastNumberedNameAndSkipsTakenNames) {
  struct TCase {
    Lines Renames;  // new names for the two IFSs of the default document, in the root's order
    const char* Class;
    const char* Expected;
  };
  // Worked cases. {IFS5, IFS2}: the last numbered name in root order is IFS2, so the result is
  // IFS3, not IFS6. {IFS1, ifs7}: ifs7 is matched regardless of case, giving IFS8. {IFSMain, IFS}:
  // neither carries a number, so numbering starts at 1. {IFS2, IFS1}: IFS2 would follow but is
  // taken, so IFS3 is used. In the last case, Rotation4 on an IFS still sets the number for
  // TRotation.
  const TCase cases[] = {
      {{"IFS5", "IFS2"}, "TIFS", "IFS3"},
      {{"IFS1", "ifs7"}, "TIFS", "IFS8"},
      {{"IFSMain", "IFS"}, "TIFS", "IFS1"},
      {{"IFS2", "IFS1"}, "TIFS", "IFS3"},
      {{"Rotation4", "Other"}, "TRotation", "Rotation5"},
  };
  // Both IFSs are found by their default names in every pass, which works only because the end of
  // the previous pass restored those names.
  for (const TCase& c : cases) {
    auto* half = Find("SierpinskiContractToHalf");
    auto* third = Find("SierpinskiContractToThird");
    ASSERT_TRUE(half && third);
    half->SetName(c.Renames[0]);
    third->SetName(c.Renames[1]);
    const int before = Root->ComponentCount();
    ASSERT_TRUE(D.AddInstance(c.Class));
    ASSERT_EQ(Root->ComponentCount(), before + 1);
    EXPECT_EQ(Root->Components(before)->Name(), c.Expected);
    EXPECT_EQ(D.SelectedCaption(), c.Expected);
    // Back to the default names, without the new one.
    Root->Components(before)->Free();
    half->SetName("SierpinskiContractToHalf");
    third->SetName("SierpinskiContractToThird");
  }
  EXPECT_TRUE(FErrors->Errors.empty());
}

TEST_F(EditorTest, AddInstanceNamesSceneBufferFactoriesWithValidIdentifiers) {
  ASSERT_TRUE(D.AddInstance("T3DGLSceneBufferFactory"));
  ASSERT_TRUE(D.AddInstance("T3DGLSceneBufferFactory"));
  EXPECT_TRUE(FErrors->Errors.empty());
  // T3DGLSceneBufferFactory becomes GLSceneBufferFactory, because dropping only the T would leave
  // a name that starts with a digit. Numbering starts at 1 because the default factory's name
  // carries no number.
  EXPECT_EQ(D.Captions(), (Lines{"Default3DGLSceneBufFactory", "GLSceneBufferFactory1", "GLSceneBufferFactory2"}));
  EXPECT_EQ(D.Classes(), Lines(3, "T3DGLSceneBufferFactory"));
  EXPECT_EQ(D.SelectedCaption(), "GLSceneBufferFactory2");
}

// AddMenuItemClick is called directly, bypassing the menu, so the editor's own checks are
// exercised: first with no hook, then with no class node selected.
TEST_F(EditorTest, AddInstanceWithoutHookOrWithoutComponentRootMakesNothing) {
  D.ClickNode("TIFS");
  const int before = Root->ComponentCount();
  Editor->SetPropertyEditorHook(nullptr);
  // A different class is chosen after the hook is removed, so the test shows the click does
  // nothing even with a class selected.
  D.ClickNode("TIIDUniformSelector");
  Editor->AddMenuItemClick(Editor->AddMenuItem());
  EXPECT_EQ(Root->ComponentCount(), before);
  Editor->SetPropertyEditorHook(Hook);

  // Nothing selected in the tree.
  Editor->ClassTreeView()->clearSelection();
  Editor->AddMenuItemClick(Editor->AddMenuItem());
  EXPECT_EQ(Root->ComponentCount(), before);
}

struct TRemoveCase {
  const char* Removed;
  Lines Left;
  // Also the caption expected in the grid's Name row and in the debug line.
  const char* Selected;  // "" for none
};

TEST_F(EditorTest, RemoveInstanceSelectsTheObjectNowInTheRemovedRow) {
  ASSERT_TRUE(D.AddInstance("TIFS"));  // IFS1, SierpinskiContractToHalf, SierpinskiContractToThird
  // The cases run in order on one document. Removing a middle row selects the row that moves into
  // its place; removing the last row selects the one before it.
  const TRemoveCase cases[] = {
      {"SierpinskiContractToHalf", {"IFS1", "SierpinskiContractToThird"}, "SierpinskiContractToThird"},
      {"SierpinskiContractToThird", {"IFS1"}, "IFS1"},
  };
  for (const TRemoveCase& c : cases) {
    TDebugCapture debug;
    ASSERT_TRUE(D.RemoveInstance(c.Removed));
    EXPECT_EQ(Find(c.Removed), nullptr);
    EXPECT_EQ(D.Captions(), c.Left);
    EXPECT_EQ(D.SelectedCaption(), c.Selected);
    EXPECT_EQ(Editor->Selection().First(), Find(c.Selected));
    EXPECT_EQ(D.GridValue("Name"), c.Selected);
    // Each pass's capture shows the grid received its new selection once.
    EXPECT_EQ(debug.CountOf(std::string("TIPropertyGrid.Selection := ") + c.Selected), 1);
  }
  EXPECT_TRUE(FErrors->Errors.empty());
}

TEST_F(EditorTest, RemovingTheOnlyListedObjectLeavesTheListAndTheGridEmpty) {
  ASSERT_TRUE(D.AddInstance("TCompoundTransformation"));
  ASSERT_EQ(D.Captions(), (Lines{"CompoundTransformation1"}));
  TDebugCapture debug;
  ASSERT_TRUE(D.RemoveInstance("CompoundTransformation1"));
  EXPECT_EQ(Find("CompoundTransformation1"), nullptr);
  EXPECT_TRUE(D.Captions().empty());
  EXPECT_TRUE(Editor->Selection().IsEmpty());
  EXPECT_EQ(Editor->TIPropertyGrid()->Tree()->topLevelItemCount(), 0);
  // With no row left, nothing is selected, the grid has no rows, and the grid is not told about
  // any selection.
  EXPECT_TRUE(debug.Lines().empty());
  EXPECT_TRUE(FErrors->Errors.empty());
}

// MixedSierpinski keeps both of its IFSs items. The item that referred to the removed IFS now
// holds no component; it is not deleted.
TEST_F(EditorTest, RemovingAnIFSThatAFractalReferencesEmptiesTheFractalsItem) {
  auto* fractal = static_cast<TVVariableFractal*>(Find("MixedSierpinski"));
  D.ClickNode("TIFS");
  ASSERT_TRUE(D.RemoveInstance("SierpinskiContractToHalf"));
  ASSERT_EQ(fractal->IFSs()->Count(), 2);
  EXPECT_EQ(fractal->IFSs()->GetItem(0)->Component(), nullptr);
  EXPECT_EQ(fractal->IFSs()->GetItem(1)->Component(), Find("SierpinskiContractToThird"));
  // The fractal's grid shows the emptied item.
  D.Editor->SelectClassNode(TVVariableFractal::StaticClass(), false);
  D.ClickItem("MixedSierpinski");
  EXPECT_EQ(D.GridValue("IFSs.0.Component"), "(none)");
  EXPECT_EQ(D.GridValue("IFSs.1.Component"), "SierpinskiContractToThird");
}

TEST_F(EditorTest, RemoveWithoutSelectedItemDoesNothing) {
  D.ClickNode("TIFS");
  const int before = Root->ComponentCount();
  // Called directly, with a class shown but no row selected in the list.
  Editor->RemoveMenuItemClick(Editor->RemoveMenuItem());
  EXPECT_EQ(Root->ComponentCount(), before);
}

// The deletion is reported through the hook, as another tool would report it. On
// PersistentDeleting alone the editor drops the row and selects nothing, unlike its own Remove
// Instance, which selects a neighbour.
TEST_F(EditorTest, ADeletionReportedByOthersDropsTheItemWithoutSelectingAnother) {
  D.ClickNode("TIFS");
  D.ClickItem("SierpinskiContractToHalf");
  TPersistent* half = Find("SierpinskiContractToHalf");
  Hook->PersistentDeleting(half);
  EXPECT_EQ(D.Captions(), (Lines{"SierpinskiContractToThird"}));
  EXPECT_EQ(D.SelectedCaption(), "");
  Hook->DeletePersistent(half);
  // DeletePersistent clears the pointer passed to it, so half is nullptr afterwards. The grid,
  // which showed the deleted object, ends with no rows.
  EXPECT_EQ(half, nullptr);
  EXPECT_EQ(Editor->TIPropertyGrid()->Tree()->topLevelItemCount(), 0);
}

// Reports added objects by refusing them, as a failing subscriber would.
struct TRefusingSubscriber {
  void PersistentAdded(TPersistent*, bool) { throw EComponentError("refused by a subscriber"); }
};

TEST_F(EditorTest, AFailureInsideAddInstanceGoesToTheExceptionHandler) {
  TRefusingSubscriber refusing;
  // The subscriber throws from the added notification. The error reaches the application's handler
  // instead of escaping the click, so AddInstance still reports that the entry was clicked.
  Hook->AddHandlerPersistentAdded({&refusing, &TRefusingSubscriber::PersistentAdded});
  const int before = Root->ComponentCount();
  ASSERT_TRUE(D.AddInstance("TIFS"));
  EXPECT_EQ(FErrors->Errors, (Lines{"refused by a subscriber"}));
  // The object was made and named before the announcement failed; it was not selected.
  ASSERT_EQ(Root->ComponentCount(), before + 1);
  EXPECT_EQ(Root->Components(before)->Name(), "IFS1");
  EXPECT_TRUE(Editor->Selection().IsEmpty());
  // Unregistered before refusing goes out of scope, because the hook stays alive until TearDown.
  Hook->RemoveAllHandlersForObject(static_cast<const void*>(&refusing));
}

// A document must stay within the reader's bound on objects (its root counted), so that it can
// be saved and read back: the instance that would pass the bound is refused, before anything is
// made, and the document as it stands still saves and reads back.
TEST_F(EditorTest, AddInstanceStopsAtTheReadersBoundOnObjects) {
  ASSERT_EQ(TextObjectCount(Root), 15u);  // the default document: the root and fourteen objects
  TTextLimits narrow;
  // The document counts 15, so a bound of 16 leaves room for exactly one more instance; the bound
  // applies for as long as scope exists.
  narrow.Objects = 16;
  const TTextLimitsScope scope(narrow);
  ASSERT_TRUE(D.AddInstance("TIFS"));
  EXPECT_EQ(TextObjectCount(Root), 16u);
  EXPECT_TRUE(FErrors->Errors.empty());

  TDebugCapture debug;
  ASSERT_TRUE(D.AddInstance("TIFS"));
  // The refusal names the bound. The count, the list and the selection stay as they were, and no
  // debug lines show the grid being touched.
  EXPECT_EQ(FErrors->Errors, (Lines{"Cannot add an instance: a document holds at most 16 objects, its root included"}));
  EXPECT_EQ(TextObjectCount(Root), 16u);
  EXPECT_EQ(D.Captions(), (Lines{"IFS1", "SierpinskiContractToHalf", "SierpinskiContractToThird"}));
  EXPECT_EQ(D.SelectedCaption(), "IFS1");
  EXPECT_TRUE(debug.Lines().empty());

  // The document at the bound is saved to a temporary directory and read back with the same 16
  // objects. The document classes are registered before saving and loading.
  const TTempDirectory dir;
  RegisterDocumentClasses();
  SaveDocument("vvariablefractal.vvf", Root);
  TOwnedPtr<TComponent> loaded(LoadDocument("vvariablefractal.vvf"));
  EXPECT_EQ(TextObjectCount(loaded.get()), 16u);
}

}  // namespace
