// The main window as the user meets it, shown on the display: its shortcuts pressed on the real
// window, its geometry, and the mouse moving the keyboard focus. This needs the display's
// keyboard focus, so these tests run one at a time.
#include <QGroupBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QTest>
#include <QTreeWidget>

#include <QListWidget>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <utility>

#include "app/main_form_fixture.h"
#include "document/DocumentFile.h"
#include "engine/VVariableFractal.h"
#include "objecteditor/ObjectEditor.h"
#include "platform/PersistentPropEdits.h"
#include "scene/gl/SceneViewer.h"
#include "support/wait.h"
#include "widgets/CollectionEditor.h"
#include "widgets/MessageDialog.h"
#include "widgets/PropertyGrid.h"
#include "widgets/TIFloatSpinEdit.h"

// Geometry in failure messages.
void PrintTo(const QRect& ARect, std::ostream* AOut) {
  *AOut << "(" << ARect.x() << ", " << ARect.y() << ") " << ARect.width() << " x " << ARect.height();
}
void PrintTo(const QSize& ASize, std::ostream* AOut) { *AOut << ASize.width() << " x " << ASize.height(); }

namespace {

// Shows the main window as the program does and waits until it is the active window.
TMainForm* ShowActive(TMainForm* AForm) {
  AForm->Show();
  if (!QTest::qWaitForWindowExposed(AForm->Window())) return nullptr;
  if (!QTest::qWaitForWindowActive(AForm->Window())) return nullptr;
  return AForm;
}

// Makes AWindow the active window as a click on it would, and waits until it is.
bool Activate(QWidget* AWindow) {
  AWindow->activateWindow();
  if (!QTest::qWaitForWindowActive(AWindow, 2000)) QApplication::setActiveWindow(AWindow);
  return QApplication::activeWindow() == AWindow;
}

// F9, F8, F2 and Ctrl+S pressed on AWidget.
void PressTheFourKeys(QWidget* AWidget) {
  QTest::keyClick(AWidget, Qt::Key_F9);
  QTest::keyClick(AWidget, Qt::Key_F8);
  QTest::keyClick(AWidget, Qt::Key_F2);
  QTest::keyClick(AWidget, Qt::Key_S, Qt::ControlModifier);
}

}  // namespace

TEST_F(MainFormTest, TheMainWindowsKeysWorkWhileTheObjectEditorIsActive) {
  TMainForm* form = ShowActive(Start());
  ASSERT_NE(form, nullptr);
  TObjectEditorForm* editor = form->ObjectEditor();
  QTest::keyClick(form->VVFListView(), Qt::Key_F9);
  ASSERT_TRUE(form->CurrentFractal()->Initialized());
  // F2 brings the editor to the front; the keys pressed there go on to the main window.
  QTest::keyClick(form->VVFListView(), Qt::Key_F2);
  ASSERT_TRUE(QTest::qWaitForWindowActive(editor) || Activate(editor)) << "the editor did not become active";
  EXPECT_EQ(editor->Selection().First(), form->CurrentFractal());
  QTest::keyClick(editor->ClassTreeView(), Qt::Key_F8);
  EXPECT_EQ(form->CurrentFractal()->IterationCount(), 1);
  QTest::keyClick(editor->TIPropertyGrid()->Tree(), Qt::Key_F8);
  EXPECT_EQ(form->CurrentFractal()->IterationCount(), 2);
  QTest::keyClick(editor->InstanceListView(), Qt::Key_S, Qt::ControlModifier);
  EXPECT_TRUE(FileExists("vvariablefractal.vvf"));
  QTest::keyClick(editor->ClassTreeView(), Qt::Key_F9);
  EXPECT_EQ(form->CurrentFractal()->IterationCount(), 0);
  // The editor stays the active window.
  EXPECT_EQ(QApplication::activeWindow(), editor);
  EXPECT_TRUE(FErrors.empty());
}

namespace {

// Opens the window of the collection in AGrid's row APath, as its "..." button does.
TCollectionEditor* OpenCollection(TTIPropertyGrid* AGrid, const std::string& APath) {
  QTreeWidgetItem* row = AGrid->FindRow(APath);
  auto* editor = dynamic_cast<TCollectionPropertyEditor*>(AGrid->EditorOf(row));
  if (!editor) return nullptr;
  AGrid->EditCollection(row);
  return TCollectionEditor::Find(editor->GetCollection());
}

}  // namespace

TEST_F(MainFormTest, TheMainWindowsKeysWorkWhileACollectionEditorIsActive) {
  TMainForm* form = ShowActive(Start());
  ASSERT_NE(form, nullptr);
  QTest::keyClick(form->VVFListView(), Qt::Key_F2);
  TTIPropertyGrid* grid = form->ObjectEditor()->TIPropertyGrid();
  TCollectionEditor* window = OpenCollection(grid, "IFSs");
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  ASSERT_TRUE(QTest::qWaitForWindowActive(window) || Activate(window)) << "the collection editor did not become active";
  QTest::keyClick(window->ItemList(), Qt::Key_F8);  // Step of a fractal not yet initialised: Init
  EXPECT_TRUE(form->CurrentFractal()->Initialized());
  QTest::keyClick(window->ItemGrid()->Tree(), Qt::Key_F8);
  EXPECT_EQ(form->CurrentFractal()->IterationCount(), 1);
  QTest::keyClick(window->ItemList(), Qt::Key_S, Qt::ControlModifier);
  EXPECT_TRUE(FileExists("vvariablefractal.vvf"));
  EXPECT_TRUE(FErrors.empty());
}

// While a modal window is open, the keys do nothing: pressed into it, or into the main window or
// the object editor, made the active window meanwhile.
TEST_F(MainFormTest, WhileAMessageBoxOrTheAboutWindowIsOpenTheKeysDoNothing) {
  TMainForm* form = ShowActive(Start());
  ASSERT_NE(form, nullptr);
  TObjectEditorForm* editor = form->ObjectEditor();
  const std::pair<const char*, std::function<void()>> openers[] = {
      {"message box",
       [&] { MessageDlg(form->Window(), "Quillmere", "A message", QMessageBox::Information, QMessageBox::Ok); }},
      {"about window", [&] { form->AboutMenuItemClick(form); }},
  };
  for (const auto& [what, open] : openers) {
    bool pressed = false;
    QTimer::singleShot(0, [&] {
      QWidget* modal = nullptr;
      if (!WaitUntil([&] { return (modal = QApplication::activeModalWidget()) != nullptr; }, "the modal window"))
        return;
      PressTheFourKeys(modal->focusWidget() ? modal->focusWidget() : modal);
      for (QWidget* blocked :
           {static_cast<QWidget*>(form->VVFListView()), static_cast<QWidget*>(editor->ClassTreeView())}) {
        QApplication::setActiveWindow(blocked->window());
        PressTheFourKeys(blocked);
      }
      pressed = true;
      modal->close();
    });
    open();
    EXPECT_TRUE(pressed) << what << " did not open";
    EXPECT_FALSE(form->CurrentFractal()->Initialized()) << what;
    EXPECT_TRUE(editor->Selection().IsEmpty()) << what;
    EXPECT_FALSE(FileExists("vvariablefractal.vvf")) << what;
  }
  EXPECT_TRUE(FErrors.empty());
}

// A collection editor opens beside the object editor (to its right, or to its left where the
// screen has no room on the right), and inside the screen's available area.
TEST_F(MainFormTest, ACollectionEditorOpensBesideTheObjectEditorOnTheScreen) {
  TMainForm* form = ShowActive(Start());
  ASSERT_NE(form, nullptr);
  QTest::keyClick(form->VVFListView(), Qt::Key_F2);
  TObjectEditorForm* editor = form->ObjectEditor();
  TTIPropertyGrid* grid = editor->TIPropertyGrid();
  const QRect area = editor->screen()->availableGeometry();
  const QSize outer = editor->frameGeometry().size();
  enum TSide { Right, Left };
  struct TCase {
    const char* Title;
    QPoint EditorAt;  // the object editor's frame
    TSide Side;
  };
  const TCase cases[] = {
      {"at its stored place", editor->frameGeometry().topLeft(), Right},
      {"at the right edge", QPoint(area.right() + 1 - outer.width(), area.top() + 20), Left},
      {"reaching below the bottom edge", QPoint(area.left() + 40, area.bottom() + 1 - outer.height() / 2), Right},
  };
  for (const TCase& c : cases) {
    editor->move(c.EditorAt);
    ASSERT_TRUE(WaitUntil([&] { return editor->frameGeometry().topLeft() == c.EditorAt; }, "the editor to move"))
        << c.Title << ": the editor did not move";
    const QRect beside = editor->frameGeometry();
    QPointer<TCollectionEditor> window = OpenCollection(grid, "IFSs");
    ASSERT_TRUE(window) << c.Title;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window)) << c.Title;
    // Under a window manager the frame is known once the window is framed.
    const bool framed = beside != editor->geometry();
    ASSERT_TRUE(
        WaitUntil([&] { return !framed || window->frameGeometry() != window->geometry(); }, "the window to be framed"))
        << c.Title << ": the window was not framed";
    const QRect placed = window->frameGeometry();
    EXPECT_TRUE(area.contains(placed)) << c.Title << ": " << testing::PrintToString(placed);
    if (c.Side == Right) EXPECT_EQ(placed.left(), beside.right() + 1) << c.Title;
    else EXPECT_EQ(placed.right(), beside.left() - 1) << c.Title;
    EXPECT_EQ(placed.top(), std::min(beside.top(), area.bottom() + 1 - placed.height())) << c.Title;
    window->close();
    ASSERT_TRUE(WaitUntil([&] { return window.isNull(); }, "the window to be freed")) << c.Title;
  }
}

TEST_F(MainFormTest, KeysRunInitAndStep) {
  TMainForm* form = Start();
  form->Window()->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form->Window()));
  QApplication::setActiveWindow(form->Window());
  ASSERT_TRUE(QTest::qWaitForWindowActive(form->Window()));
  QTest::keyClick(form->VVFListView(), Qt::Key_F9);
  EXPECT_TRUE(form->CurrentFractal()->Initialized());
  QTest::keyClick(form->VVFListView(), Qt::Key_F8);
  EXPECT_EQ(form->CurrentFractal()->IterationCount(), 1);
  QTest::keyClick(form->VVFListView(), Qt::Key_S, Qt::ControlModifier);
  EXPECT_TRUE(FileExists("vvariablefractal.vvf"));
}

TEST_F(MainFormTest, ShownWindowIsActiveWithTheListFocused) {
  TMainForm* form = ShowActive(Start());
  ASSERT_NE(form, nullptr) << "the main window did not become active";
  EXPECT_EQ(QApplication::activeWindow(), form->Window());
  EXPECT_EQ(QApplication::focusWidget(), form->VVFListView());
}

TEST_F(MainFormTest, ShownWindowHasItsStoredClientAreaAndLayout) {
  TMainForm* form = ShowActive(Start());
  ASSERT_NE(form, nullptr);
  QMainWindow* w = form->Window();
  EXPECT_EQ(w->centralWidget()->size(), QSize(856, 478));
  EXPECT_EQ(w->centralWidget()->mapTo(w, QPoint(0, 0)).y(), w->menuBar()->height());
  EXPECT_EQ(w->size(), QSize(856, 478 + w->menuBar()->height()));
  EXPECT_EQ(form->VVFListView()->geometry(), QRect(8, 29, 194, 201));
  EXPECT_EQ(form->IterationGroupBox()->geometry(), QRect(8, 237, 194, 48));
  EXPECT_EQ(form->AnimationGroupBox()->geometry(), QRect(8, 292, 194, 90));
  EXPECT_EQ(form->StikcyGroupBox()->geometry(), QRect(8, 389, 194, 49));
  EXPECT_EQ(form->BufDistTIFloatSpinEdit()->geometry(), QRect(136, 445, 56, 23));
  EXPECT_EQ(static_cast<QWidget*>(form->GLSceneViewer())->geometry(), QRect(216, 0, 640, 480));

  // Taller by 50: the list and the view grow, the controls below the list move down with the
  // bottom edge.
  w->resize(856, w->height() + 50);
  if (!WaitUntil([&] { return w->centralWidget()->height() == 528; }, "the resize", 5000))
    GTEST_SKIP() << "the window manager refused the resize";
  EXPECT_EQ(form->VVFListView()->geometry(), QRect(8, 29, 194, 251));
  EXPECT_EQ(form->StikcyGroupBox()->geometry(), QRect(8, 439, 194, 49));
  EXPECT_EQ(form->BufDistTIFloatSpinEdit()->geometry(), QRect(136, 495, 56, 23));
  EXPECT_EQ(static_cast<QWidget*>(form->GLSceneViewer())->geometry(), QRect(216, 0, 640, 530));
}

TEST_F(MainFormTest, AClickIntoTheViewAppliesTheValueTypedIntoASpinEdit) {
  TMainForm* form = ShowActive(Start());
  ASSERT_NE(form, nullptr);
  TTIFloatSpinEdit* spin = form->BufDistTIFloatSpinEdit();
  QTest::mouseClick(spin->window()->windowHandle(), Qt::LeftButton, {}, spin->mapTo(spin->window(), QPoint(10, 10)));
  ASSERT_TRUE(spin->hasFocus());
  spin->findChild<QLineEdit*>()->selectAll();
  QTest::keyClicks(spin, "3");
  EXPECT_EQ(form->BufferDistance(), 1.0f);  // still being typed

  QWidget* view = form->GLSceneViewer();
  QTest::mouseClick(view->window()->windowHandle(), Qt::LeftButton, {}, view->mapTo(view->window(), QPoint(300, 200)));
  QApplication::processEvents();
  EXPECT_TRUE(view->hasFocus());
  EXPECT_EQ(form->BufferDistance(), 3.0f);
}
