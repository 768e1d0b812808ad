#include "main_editor_fixture.h"

#include <QApplication>
#include <QMainWindow>
#include <QTest>
#include <QTreeWidget>

#include "app/MainForm.h"
#include "objecteditor/ObjectEditor.h"
#include "platform/Component.h"

void MainEditorTest::SetUp() {
  FDir = std::make_unique<TTempDirectory>();
  FErrors = std::make_unique<TErrorCapture>();
  Form = new TMainForm(nullptr);
  Editor = Form->ObjectEditor();
  D.Editor = Editor;
  Form->Window()->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Form->Window()));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Editor));
}

void MainEditorTest::TearDown() {
  TEditorDriver::CloseMenus();
  if (Form) Form->Free();
  Form = nullptr;
  FErrors.reset();
  FDir.reset();
}

TComponent* MainEditorTest::Find(const std::string& AName) const { return Form->DocumentRoot()->FindComponent(AName); }

void MainEditorTest::PressF2() {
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
