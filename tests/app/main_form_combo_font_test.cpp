// The main window's drop-down lists open in the font of their closed box: the text does not
// jump when a list opens, also where the box's font was made smaller to fit its width.
#include <QAbstractItemView>
#include <QApplication>
#include <QTest>

#include "main_form_fixture.h"
#include "widgets/TIComboBox.h"

TEST_F(MainFormTest, ComboBoxListsOpenInTheFontOfTheirBox) {
  TMainForm* form = Start();
  form->Window()->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form->Window()));
  for (TTIComboBox* combo : {form->AniModeTIComboBox(), form->StickyModeTIComboBox()}) {
    SCOPED_TRACE(combo->objectName().toStdString());
    combo->showPopup();
    QAbstractItemView* view = combo->view();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view->window()));
    // The entries are drawn in the view's font, completed from the platform's menu entry font.
    const QFont drawn = view->font().resolve(QApplication::font("QComboMenuItem"));
    EXPECT_EQ(drawn.pointSizeF(), combo->font().pointSizeF());
    EXPECT_EQ(drawn.family(), combo->font().family());
    EXPECT_EQ(drawn.weight(), combo->font().weight());
    combo->hidePopup();
  }
}
