// The main window while its view draws a frame in many batches: the window keeps answering.
#include <QAbstractButton>
#include <QMessageBox>
#include <QTimer>

#include "engine/VVariableFractal.h"
#include "main_form_fixture.h"
#include "scene/gl/SceneViewer.h"
#include "scene/gl/SimpleNavigation.h"
#include "support/wait.h"

namespace {

// Closing the window while a frame is being drawn asks the quit question while the frame is
// still being drawn, not after it; answered No, the window stays and the frame is completed and
// shown.
TEST_F(MainFormTest, TheQuitQuestionComesWhileAFrameIsDrawn) {
  TMainForm* form = Start();
  form->Window()->show();
  TGLSceneViewer* viewer = form->GLSceneViewer();
  form->GLSimpleNavigation()->SetCaptionInterval(3600 * 1000);  // it would restart the frame count
  viewer->SetBatchBudget(16);                                   // 6 Steps draw 20,480 shapes: some thousand batches
  form->InitAction()->trigger();
  for (int i = 0; i < 6; ++i) form->StepAction()->trigger();
  ASSERT_EQ(form->CurrentFractal()->IterationCount(), 6);
  ASSERT_TRUE(WaitUntil([&] { return viewer->FrameInProgress(); }, "a frame in progress"));

  bool asked = false;
  bool drawingWhenAsked = false;
  QString question;
  QTimer answer;
  answer.setInterval(10);
  QObject::connect(&answer, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible() || asked) return;
    asked = true;
    drawingWhenAsked = viewer->FrameInProgress();
    question = box->windowTitle() + ": " + box->text();
    box->button(QMessageBox::No)->click();
  });
  answer.start();
  EXPECT_FALSE(form->Window()->close());
  answer.stop();
  EXPECT_EQ(question, "Confirmation: Quit application?");
  EXPECT_TRUE(asked);
  EXPECT_TRUE(drawingWhenAsked) << "the question waited for the frame";
  EXPECT_TRUE(form->Window()->isVisible());
  const int frames = viewer->FrameCount();
  EXPECT_TRUE(WaitUntil([&] { return viewer->FrameCount() > frames; }, "the frame to be shown", 240000));
}

}  // namespace
