// The collection editor of the object editor's grid, on the program's own document: opened by
// the "..." button of a reference list or a double click on its value, one window per list,
// its items added, chosen, moved and deleted through the grid's commands, and the window
// following renames and the freeing of the list's owner.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "app/MainForm.h"
#include "engine/ComponentReferences.h"
#include "engine/VVariableFractal.h"
#include "main_editor_fixture.h"
#include "objecteditor/ObjectEditor.h"
#include "platform/PersistentPropEdits.h"
#include "support/wait.h"
#include "widgets/CollectionEditor.h"
#include "widgets/PropertyGrid.h"

namespace {

using Lines = std::vector<std::string>;

class CollectionEditorTest : public MainEditorTest {
protected:
  void SetUp() override {
    MainEditorTest::SetUp();
    PressF2();
    // After PressF2 the grid must show an IFSs row holding a TComponentReferences value, which
    // every test below edits.
    ASSERT_EQ(D.GridValue("IFSs"), "(TComponentReferences)");
  }
  TTIPropertyGrid* Grid() const { return Editor->TIPropertyGrid(); }
  TVVariableFractal* Mixed() const { return static_cast<TVVariableFractal*>(Find("MixedSierpinski")); }

  // Clicks the "..." button of a row and gives the window that opens.
  TCollectionEditor* ClickEditButton(const std::string& APath) {
    QTreeWidgetItem* row = Grid()->FindRow(APath);
    // A path with no row gives nullptr, so the caller's ASSERT_NE reports it.
    if (!row) return nullptr;
    const QRect button = Grid()->EditButtonRect(row);
    EXPECT_FALSE(button.isEmpty()) << APath << " has no button";
    QTest::mouseClick(Grid()->Tree()->viewport(), Qt::LeftButton, {}, button.center());
    // The window is found through the row's property editor and its collection, not from the click
    // itself. A click that opened nothing therefore yields nullptr.
    return Shown(APath);
  }
  TCollectionEditor* DoubleClickValue(const std::string& APath) {
    QTreeWidgetItem* row = Grid()->FindRow(APath);
    if (!row) return nullptr;
    // Column 1 is the value column. The point 4 pixels in from its top-left corner lies inside the
    // cell.
    const QPoint at = Grid()->Tree()->visualRect(Grid()->Tree()->indexFromItem(row, 1)).topLeft() + QPoint(4, 4);
    QTest::mouseDClick(Grid()->Tree()->viewport(), Qt::LeftButton, {}, at);
    return Shown(APath);
  }
  TCollectionEditor* Shown(const std::string& APath) {
    // Only a TCollectionPropertyEditor has a collection. TCollectionEditor::Find gives the window
    // open for that collection, or nullptr when there is none.
    auto* editor = dynamic_cast<TCollectionPropertyEditor*>(Grid()->EditorOf(Grid()->FindRow(APath)));
    TCollectionEditor* window = editor ? TCollectionEditor::Find(editor->GetCollection()) : nullptr;
    if (window) {
      // The wait lets the window be shown before the clicks that follow are sent to it.
      EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
    }
    return window;
  }
  static Lines Listed(const TCollectionEditor* AWidget) {
    Lines r;
    for (int i = 0; i < AWidget->ItemList()->count(); ++i)
      r.push_back(AWidget->ItemList()->item(i)->text().toStdString());
    return r;
  }
  Lines IFSNames() const {
    Lines r;
    for (int i = 0; i < Mixed()->IFSs()->Count(); ++i) {
      TComponent* c = Mixed()->IFSs()->GetItem(i)->Component();
      // An item with no component is listed as "(none)", which is how an item looks right after
      // Add.
      r.push_back(c ? c->Name() : "(none)");
    }
    return r;
  }
  // Chooses AText in the drop-down of the window's own grid for the selected item.
  static void ChooseComponent(TCollectionEditor* AWidget, const std::string& AText) {
    QTreeWidget* tree = AWidget->ItemGrid()->Tree();
    QTreeWidgetItem* row = AWidget->ItemGrid()->FindRow("Component");
    ASSERT_NE(row, nullptr);
    const QModelIndex index = tree->indexFromItem(row, 1);
    // Clicking the value cell puts an editor widget in it. indexWidget then gives the drop-down
    // placed there.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(index).center());
    auto* combo = qobject_cast<QComboBox*>(tree->indexWidget(index));
    ASSERT_NE(combo, nullptr);
    const int at = combo->findText(QString::fromStdString(AText));
    ASSERT_GE(at, 0) << AText;
    QAbstractItemView* view = combo->view();
    // The drop-down list is a window of its own and must be shown before a click can land on it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view->window()));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(at, 0)).center());
    // processEvents lets the chosen entry reach the collection item before the caller checks it.
    QApplication::processEvents();
  }
};

TEST_F(CollectionEditorTest, TheButtonAndADoubleClickOpenTheOneEditorOfTheList) {
  // Name is a plain text property, so its row gets an empty button rectangle.
  EXPECT_TRUE(Grid()->EditButtonRect(Grid()->FindRow("Name")).isEmpty());
  TCollectionEditor* window = ClickEditButton("IFSs");
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->windowTitle().toStdString(), "Editing MixedSierpinski.IFSs");
  EXPECT_EQ(Listed(window), (Lines{"SierpinskiContractToHalf", "SierpinskiContractToThird"}));
  EXPECT_EQ(ClickEditButton("IFSs"), window);
  // A second click and a double click both give the window already open. The child count confirms
  // that no second window was made.
  EXPECT_EQ(DoubleClickValue("IFSs"), window);
  EXPECT_EQ(Grid()->findChildren<TCollectionEditor*>().size(), 1);
  // Closing frees it; the next click opens a new one.
  window->close();
  // close leads to a deferred delete. Sending the posted deletions now lets the next check see the
  // window gone.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(Grid()->findChildren<TCollectionEditor*>().isEmpty());
  ASSERT_NE(DoubleClickValue("IFSs"), nullptr);
  EXPECT_TRUE(FErrors->Errors.empty());
}

TEST_F(CollectionEditorTest, ItemsAreAddedChosenMovedAndDeletedAndTheGridFollows) {
  TCollectionEditor* window = ClickEditButton("IFSs");
  ASSERT_NE(window, nullptr);
  QTest::mouseClick(window->AddButton(), Qt::LeftButton);
  EXPECT_EQ(IFSNames(), (Lines{"SierpinskiContractToHalf", "SierpinskiContractToThird", "(none)"}));
  EXPECT_EQ(Listed(window).back(), "TComponentReferenceItem");
  EXPECT_EQ(window->SelectedIndex(), 2);
  EXPECT_EQ(Grid()->Tree()->currentItem(), Grid()->FindRow("IFSs.2"));
  // Add appends an empty item, which the list shows by its class name, and selects it. The main
  // grid moves to row IFSs.2, and as the last item it cannot move down.
  EXPECT_FALSE(window->MoveDownButton()->isEnabled());

  ASSERT_NO_FATAL_FAILURE(ChooseComponent(window, "SierpinskiContractToHalf"));
  EXPECT_EQ(IFSNames().back(), "SierpinskiContractToHalf");
  EXPECT_EQ(Listed(window).back(), "SierpinskiContractToHalf");
  EXPECT_EQ(D.GridValue("IFSs.2.Component"), "SierpinskiContractToHalf");

  window->SelectItem(0);
  // Item 0 has nothing above it, so Move Up is disabled.
  EXPECT_FALSE(window->MoveUpButton()->isEnabled());
  QTest::mouseClick(window->MoveDownButton(), Qt::LeftButton);
  EXPECT_EQ(IFSNames(), (Lines{"SierpinskiContractToThird", "SierpinskiContractToHalf", "SierpinskiContractToHalf"}));
  // Moving down swaps items 0 and 1, and the selection follows to index 1.
  EXPECT_EQ(window->SelectedIndex(), 1);
  EXPECT_EQ(D.GridValue("IFSs.0"), "SierpinskiContractToThird");

  // Delete removes the selected item at index 1 and leaves two items, so row IFSs.2 leaves the
  // grid.
  QTest::mouseClick(window->DeleteButton(), Qt::LeftButton);
  EXPECT_EQ(IFSNames(), (Lines{"SierpinskiContractToThird", "SierpinskiContractToHalf"}));
  EXPECT_EQ(Listed(window), IFSNames());
  EXPECT_FALSE(Grid()->FindRow("IFSs.2"));
  EXPECT_TRUE(FErrors->Errors.empty());
}

TEST_F(CollectionEditorTest, TheWindowShowsRenamesAndClosesWhenTheListsOwnerIsFreed) {
  TCollectionEditor* window = ClickEditButton("IFSs");
  ASSERT_NE(window, nullptr);
  D.GridType("Name", "Mixed");
  // Renaming the fractal through the main grid retitles the window straight away.
  EXPECT_EQ(window->windowTitle().toStdString(), "Editing Mixed.IFSs");
  D.ClickNode("TIFS");
  D.ClickItem("SierpinskiContractToThird");
  D.GridType("Name", "Third");
  // Renaming the IFS changes its item's text, because the list shows each item's component name.
  EXPECT_EQ(Listed(window), (Lines{"SierpinskiContractToHalf", "Third"}));

  // Removing the IFS leaves an empty item; removing the fractal closes the window.
  ASSERT_TRUE(D.RemoveInstance("Third"));
  const Lines cleared{"SierpinskiContractToHalf", "TComponentReferenceItem"};
  // Freeing the IFS empties its item, which then shows its class name. The list is polled until it
  // matches, within the bound given.
  EXPECT_TRUE(WaitUntil([&] { return Listed(window) == cleared; }, "the emptied item in the list", 5000));
  D.ClickNode("TVVariableFractal");
  // The QPointer turns null when the window is deleted, so the checks never touch a freed object.
  QPointer<TCollectionEditor> watched(window);
  ASSERT_TRUE(D.RemoveInstance("Mixed"));
  // Right after the removal the window is either already deleted or hidden. Sending the deferred
  // deletions then frees it.
  EXPECT_TRUE(!watched || !watched->isVisible());
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(watched.isNull());
  EXPECT_TRUE(FErrors->Errors.empty());
}

}  // namespace
