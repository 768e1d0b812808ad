// ExecMessageBox gives activation back to the window that was active when the box opened, and
// leaves alone a window that was hidden or destroyed while the box was open.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <cstdint>
#include <ostream>
#include <string>

#include "support/message_box_answer.h"
#include "support/wait.h"
#include "widgets/MessageDialog.h"

namespace {

// The three things that happen to the active window while the box is open, one per instantiated
// case.
enum class TMeanwhile : uint8_t { mwNothing, mwHidden, mwDestroyed };

struct TActivationCase {
  const char* Name;
  TMeanwhile Meanwhile;  // what becomes of the active window while the box is open
};

// gtest prints a parameter through this overload, so a failure names the case by Name.
void PrintTo(const TActivationCase& ACase, std::ostream* AOut) { *AOut << ACase.Name; }

class ExecMessageBoxTest : public ::testing::TestWithParam<TActivationCase> {
public:
  // Queued by a zero-delay timer parented to the box, so it runs inside ExecMessageBox's loop
  // while the box is open.
  void Meanwhile() {
    if (GetParam().Meanwhile == TMeanwhile::mwHidden) FWindow->hide();
    // Deleting through the QPointer leaves FWindow null, which the mwDestroyed case then checks
    // and TearDown relies on.
    if (GetParam().Meanwhile == TMeanwhile::mwDestroyed) delete FWindow;
  }

protected:
  // After mwDestroyed, FWindow is already null, so this delete does nothing.
  void TearDown() override { delete FWindow; }
  QPointer<QWidget> FWindow;
};

TEST_P(ExecMessageBoxTest, GivesActivationBackToAWindowThatIsStillShown) {
  QWidget other;
  other.setWindowTitle("Other");
  other.show();
  FWindow = new QWidget;
  FWindow->setWindowTitle("Active");
  FWindow->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(FWindow));
  FWindow->activateWindow();
  // The box must open over an active FWindow, or there is nothing for ExecMessageBox to give
  // activation back to.
  ASSERT_TRUE(WaitUntil([&] { return QApplication::activeWindow() == FWindow; }, "the window to be active"));

  QMessageBox box(QMessageBox::Information, "Box", "A message", QMessageBox::Ok);
  // With AOnceActive the box is answered only after it has itself become active, as a user would
  // answer it.
  TMessageBoxAnswer answer(QMessageBox::Ok, true);
  QTimer::singleShot(0, &box, [this] { Meanwhile(); });
  EXPECT_EQ(ExecMessageBox(box), QMessageBox::Ok);
  EXPECT_EQ(answer.Count(), 1);
  switch (GetParam().Meanwhile) {
    case TMeanwhile::mwNothing:
      EXPECT_TRUE(WaitUntil([&] { return QApplication::activeWindow() == FWindow; }, "the window active again"));
      break;
    case TMeanwhile::mwHidden:
      // There is no condition to wait for here, so the loop runs a fixed time to give a wrong show
      // or activation the chance to happen.
      RunEventLoopFor(200, "to see that the hidden window is neither shown nor activated");
      EXPECT_FALSE(FWindow->isVisible());
      EXPECT_NE(QApplication::activeWindow(), FWindow.data());
      break;
    case TMeanwhile::mwDestroyed:
      EXPECT_TRUE(FWindow.isNull());
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(Windows, ExecMessageBoxTest,
                         ::testing::Values(TActivationCase{"StillShown", TMeanwhile::mwNothing},
                                           TActivationCase{"HiddenMeanwhile", TMeanwhile::mwHidden},
                                           TActivationCase{"DestroyedMeanwhile", TMeanwhile::mwDestroyed}),
                         [](const auto& AInfo) { return std::string(AInfo.param.Name); });

}  // namespace
