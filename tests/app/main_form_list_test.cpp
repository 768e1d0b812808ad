// The fractal list and the main window's handlers on the property-editor hook.
#include <QHeaderView>
#include <QTreeWidget>

#include "engine/ComponentReferences.h"
#include "engine/VVariableFractal.h"
#include "main_form_fixture.h"
#include "platform/PropertyEditorHook.h"
#include "scene/Scene.h"

namespace {

// Texts of one column, top to bottom, as the view currently shows them.
QStringList Column(QTreeWidget* AList, int AColumn) {
  QStringList out;
  for (int i = 0; i < AList->topLevelItemCount(); ++i) out << AList->topLevelItem(i)->text(AColumn);
  return out;
}

// A fractal owned by ARoot with AIFSItems empty IFS entries. The list is refreshed separately by
// the caller.
TVVariableFractal* AddFractal(TComponent* ARoot, const std::string& AName, int AIFSItems) {
  auto* f = new TVVariableFractal(ARoot);
  f->SetName(AName);
  for (int i = 0; i < AIFSItems; ++i) f->IFSs()->Add();
  return f;
}

}  // namespace

// The second column holds the IFS count, compared as text, so "10" sorts before "2" and "9". A
// second click on the same header keeps ascending order.
TEST_F(MainFormTest, ListSortsByColumnTextAscending) {
  TMainForm* form = Start();
  AddFractal(form->DocumentRoot(), "Nine", 9);
  AddFractal(form->DocumentRoot(), "Ten", 10);
  form->RefreshVVFList();
  EXPECT_EQ(Column(form->VVFListView(), 0), (QStringList{"MixedSierpinski", "Nine", "Sierpinski", "Ten"}));
  form->VVFListView()->header()->sectionClicked(1);
  EXPECT_EQ(form->SortColumn(), 1);
  EXPECT_EQ(Column(form->VVFListView(), 1), (QStringList{"1", "10", "2", "9"}));  // text, not numbers
  form->VVFListView()->header()->sectionClicked(1);                               // no descending order
  EXPECT_EQ(Column(form->VVFListView(), 1), (QStringList{"1", "10", "2", "9"}));
  form->VVFListView()->header()->sectionClicked(0);
  EXPECT_EQ(Column(form->VVFListView(), 0), (QStringList{"MixedSierpinski", "Nine", "Sierpinski", "Ten"}));
}

// Selecting a row makes its fractal current but does not initialise it, so the scene keeps the
// previous fractal's objects until Step. Sierpinski's single buffer then gives light, one proxy
// and target.
TEST_F(MainFormTest, ChoosingAFractalMakesItCurrentWithoutRendering) {
  TMainForm* form = Start();
  form->InitAction()->trigger();
  const int shown = form->GLScene()->Objects()->Count();
  QTreeWidgetItem* sierpinski = form->VVFListView()->findItems("Sierpinski", Qt::MatchExactly).value(0);
  ASSERT_NE(sierpinski, nullptr);
  sierpinski->setSelected(true);
  EXPECT_EQ(form->CurrentFractal()->Name(), "Sierpinski");
  EXPECT_EQ(form->SelectedFractal(), form->CurrentFractal());
  EXPECT_FALSE(form->CurrentFractal()->Initialized());
  EXPECT_EQ(form->GLScene()->Objects()->Count(), shown);  // not initialised: the scene stays
  form->StepAction()->trigger();
  EXPECT_TRUE(form->CurrentFractal()->Initialized());
  EXPECT_EQ(form->GLScene()->Objects()->Count(), 3);  // light, one buffer, target
}

// Each hook event reaches the list. An added fractal refreshes it once without selecting anything,
// other objects are ignored, a rename shows the new name, and deleting the current fractal clears
// it.
TEST_F(MainFormTest, HookAdditionsDeletionsAndRenamesReachTheList) {
  TMainForm* form = Start();
  TPropertyEditorHook* hook = form->PropertyEditorHook();
  TDebugCapture debug;
  auto* added = AddFractal(form->DocumentRoot(), "Added", 0);
  hook->PersistentAdded(added, true);
  EXPECT_EQ(debug.CountOf("TMainForm.RefreshVVFList"), 1);
  EXPECT_EQ(form->VVFListView()->topLevelItemCount(), 3);
  EXPECT_TRUE(form->VVFListView()->selectedItems().isEmpty());
  hook->PersistentAdded(form->GLScene(), false);  // anything else leaves the list alone
  EXPECT_EQ(debug.CountOf("TMainForm.RefreshVVFList"), 1);

  added->SetName("Renamed");
  hook->ComponentRenamed(added);
  EXPECT_EQ(Column(form->VVFListView(), 0).count("Renamed"), 1);

  TVVariableFractal* current = form->CurrentFractal();
  hook->PersistentDeleting(current);
  EXPECT_EQ(form->CurrentFractal(), nullptr);
  EXPECT_EQ(Column(form->VVFListView(), 0).count("MixedSierpinski"), 0);
  // The hook call announces the deletion; the test then frees the fractal itself.
  current->Free();
  // Without a current fractal Init and Step do nothing.
  form->InitAction()->trigger();
  form->StepAction()->trigger();
  EXPECT_TRUE(FErrors.empty());
  EXPECT_EQ(form->GLScene()->Objects()->Count(), 0);
}

// The window registers handlers on the hook with itself as owner, and freeing it leaves none.
// FForm is cleared so TearDown does not free the window again.
TEST_F(MainFormTest, ShutDownLeavesTheHookWithoutTheWindowsHandlers) {
  TMainForm* form = Start();
  TPropertyEditorHook* hook = form->PropertyEditorHook();
  EXPECT_GT(hook->HandlerCount(static_cast<const TObject*>(form)), 0);
  form->Free();
  FForm = nullptr;
  EXPECT_EQ(hook->HandlerCount(), 0);
}
