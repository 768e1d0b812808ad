// The main window's shortcuts, pressed on the real window: this needs the display's keyboard
// focus, so these tests run one at a time.
#include <QTest>
#include <QTreeWidget>

#include "app/DocumentFile.h"
#include "app/MainFormFixture.h"
#include "engine/VVariableFractal.h"

TEST_F(MainFormTest, KeysRunInitAndStep) {
  TMainForm* form = Start();
  form->Window()->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form->Window()));
  QApplication::setActiveWindow(form->Window());
  ASSERT_TRUE(QTest::qWaitForWindowActive(form->Window()));
  QTest::keyClick(form->VVFListView, Qt::Key_F9);
  EXPECT_TRUE(form->CurrentFractal()->Initialized());
  QTest::keyClick(form->VVFListView, Qt::Key_F8);
  EXPECT_EQ(form->CurrentFractal()->IterationCount(), 1);
  QTest::keyClick(form->VVFListView, Qt::Key_S, Qt::ControlModifier);
  EXPECT_TRUE(FileExists("vvariablefractal.vvf"));
}
