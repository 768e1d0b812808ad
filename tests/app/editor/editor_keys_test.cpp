// The main window's keys while the object editor is the active window: a value editor of the
// grid keeps the keys it uses itself (typing, Enter, Escape), and a key it does not use goes on
// to the main window; every key of the main window reaches the editor and its collection windows.
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>

#include "app/MainForm.h"
#include "engine/VVariableFractal.h"
#include "main_editor_fixture.h"
#include "objecteditor/ObjectEditor.h"
#include "platform/PersistentPropEdits.h"
#include "widgets/CollectionEditor.h"
#include "widgets/PropertyGrid.h"

namespace {

class EditorKeysTest : public MainEditorTest {
protected:
  void SetUp() override {
    MainEditorTest::SetUp();
    PressF2();
    Editor->activateWindow();
    if (!QTest::qWaitForWindowActive(Editor, 2000)) QApplication::setActiveWindow(Editor);
    ASSERT_EQ(QApplication::activeWindow(), Editor);
  }
  TVVariableFractal* Mixed() const { return static_cast<TVVariableFractal*>(Find("MixedSierpinski")); }

  // Opens the value editor of a row with a click and gives it with its text selected.
  QLineEdit* OpenValueEditor(const std::string& APath) {
    QTreeWidget* tree = Editor->TIPropertyGrid()->Tree();
    const QModelIndex index = tree->indexFromItem(Editor->TIPropertyGrid()->FindRow(APath), 1);
    TEditorDriver::Click(tree->viewport(), tree->visualRect(index).center());
    auto* line = qobject_cast<QLineEdit*>(tree->indexWidget(index));
    if (line) line->selectAll();
    return line;
  }
};

TEST_F(EditorKeysTest, AValueEditorKeepsTypingEnterAndEscape) {
  const int count = Mixed()->GetBufferCount();
  QLineEdit* line = OpenValueEditor("BufferCount");
  ASSERT_NE(line, nullptr);
  QTest::keyClicks(line, "7");
  EXPECT_EQ(line->text(), "7");
  QTest::keyClick(line, Qt::Key_Escape);
  QApplication::processEvents();
  EXPECT_EQ(Mixed()->GetBufferCount(), count);
  EXPECT_EQ(D.GridValue("BufferCount"), std::to_string(count));

  line = OpenValueEditor("BufferCount");
  ASSERT_NE(line, nullptr);
  QTest::keyClicks(line, "3");
  // A key that the value editor does not use is the main window's: F8 steps (here: initialises).
  QTest::keyClick(line, Qt::Key_F8);
  EXPECT_TRUE(Mixed()->Initialized());
  EXPECT_EQ(line->text(), "3");
  QTest::keyClick(line, Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(Mixed()->GetBufferCount(), 3);
  EXPECT_TRUE(FErrors->Errors.empty());
}

// Every action of the main window with a shortcut, however it was made, is one of the editor's
// and of a collection window's: a key added to the main window and forgotten for the tool
// windows fails here.
TEST_F(EditorKeysTest, EveryShortcutOfTheMainWindowIsTheToolWindowsToo) {
  QList<QAction*> shortcuts;
  for (QAction* a : Form->Window()->findChildren<QAction*>())
    if (!a->shortcut().isEmpty()) shortcuts.append(a);
  ASSERT_GE(shortcuts.size(), 4) << "F9, F8, F2 and Ctrl+S at least";
  QTreeWidgetItem* row = Editor->TIPropertyGrid()->FindRow("IFSs");
  auto* list = dynamic_cast<TCollectionPropertyEditor*>(Editor->TIPropertyGrid()->EditorOf(row));
  ASSERT_NE(list, nullptr);
  Editor->TIPropertyGrid()->EditCollection(row);
  const TCollectionEditor* window = TCollectionEditor::Find(list->GetCollection());
  ASSERT_NE(window, nullptr);
  for (const QAction* a : shortcuts) {
    EXPECT_TRUE(Editor->actions().contains(a)) << a->objectName().toStdString() << " is not the editor's";
    EXPECT_TRUE(window->actions().contains(a)) << a->objectName().toStdString() << " is not the collection window's";
  }
}

}  // namespace
