/*
 * Implements the fixture's set-up, tear-down and helpers. SetUp makes the temporary directory and
 * the error capture before the main window, so the window starts inside that directory with its
 * errors captured, and TearDown undoes the three in reverse order. Find, PressF2 and FractalList
 * read or drive the main window as a user would. Activate, AnswerBoxes and ActiveAgain wait on the
 * window system through WaitUntil, and on a failure they name the window that was active.
 */
#include "main_editor_fixture.h"

#include <QApplication>
#include <QMainWindow>
#include <QTest>
#include <QTreeWidget>

#include "app/MainForm.h"
#include "objecteditor/ObjectEditor.h"
#include "platform/Component.h"
#include "support/message_box_answer.h"
#include "support/wait.h"

void MainEditorTest::SetUp() {
  FDir = std::make_unique<TTempDirectory>();
  FErrors = std::make_unique<TErrorCapture>();
  Form = new TMainForm(nullptr);
  Editor = Form->ObjectEditor();
  D.Editor = Editor;
  Form->Window()->show();
  // A failed wait ends SetUp with a fatal failure, and gtest then skips the test body.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Form->Window()));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Editor));
}

void MainEditorTest::TearDown() {
  // Menus are closed while the main window they may belong to still exists.
  TEditorDriver::CloseMenus();
  // Form is null when a test started no main window or freed it itself, so Free is called only
  // when it is set.
  if (Form) Form->Free();
  Form = nullptr;
  FErrors.reset();
  FDir.reset();
}

TComponent* MainEditorTest::Find(const std::string& AName) const { return Form->DocumentRoot()->FindComponent(AName); }

void MainEditorTest::PressF2() {
  // The main window is made active first, so F2 goes through its shortcut and not through
  // whichever window had focus.
  QApplication::setActiveWindow(Form->Window());
  QTest::keyClick(Form->VVFListView(), Qt::Key_F2);
  QApplication::processEvents();
}

std::vector<std::string> MainEditorTest::FractalList() const {
  std::vector<std::string> r;
  for (int i = 0; i < Form->VVFListView()->topLevelItemCount(); ++i)
    r.push_back(Form->VVFListView()->topLevelItem(i)->text(0).toStdString());
  return r;
}

namespace {

// What the name of a window is in a failure message.
std::string WindowName(const QWidget* AWindow) {
  return AWindow ? AWindow->windowTitle().toStdString() : std::string("no window");
}

}  // namespace

testing::AssertionResult MainEditorTest::Activate(QWidget* AWindow) {
  AWindow->activateWindow();
  // The lambda captures AWindow by reference; this is sound because WaitUntil returns before
  // Activate does.
  return WaitUntil([&] { return QApplication::activeWindow() == AWindow; },
                   "the window " + WindowName(AWindow) + " to be active");
}

std::vector<std::string> MainEditorTest::AnswerBoxes(const std::function<void()>& AOpen,
                                                     QMessageBox::StandardButton AButton) {
  // The answerer lives only while AOpen runs, so it answers only boxes opened by AOpen, and its
  // texts are read before it is destroyed.
  TMessageBoxAnswer answer(AButton, true);
  AOpen();
  return answer.Texts();
}

testing::AssertionResult MainEditorTest::ActiveAgain(QWidget* AWindow) {
  testing::AssertionResult active = WaitUntil([&] { return QApplication::activeWindow() == AWindow; },
                                              "the window " + WindowName(AWindow) + " to be active again");
  // The first wait's failure is passed on, with the window that was active in its place.
  if (!active) return active << " (active: " << WindowName(QApplication::activeWindow()) << ")";
  // Activation can pass to another window after a box closes, so the window must also stay active
  // for 200 ms of events.
  RunEventLoopFor(200, "to see that no other window takes activation afterwards");
  if (QApplication::activeWindow() != AWindow)
    return testing::AssertionFailure() << WindowName(QApplication::activeWindow()) << " took activation from "
                                       << WindowName(AWindow);
  return testing::AssertionSuccess();
}
