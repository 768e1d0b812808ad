#include "scene/gl/Cadencer.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <vector>

#include "gl_test_support.h"
#include "scene/Camera.h"
#include "scene/Scene.h"
#include "scene/Shapes.h"
#include "scene/gl/SceneViewer.h"
#include "support/wait.h"

namespace {

// Records the progress events of a cadencer, and the viewer's frame count at each.
class TProgressLog {
public:
  struct TEntry {
    TObject* Sender;
    double Delta, Time;
    int Frames;
  };
  TGLSceneViewer* Viewer = nullptr;
  std::vector<TEntry> Entries;
  void Progress(TObject* Sender, double deltaTime, double newTime) {
    Entries.push_back({Sender, deltaTime, newTime, Viewer ? Viewer->FrameCount() : 0});
  }
};

class CadencerTest : public ::testing::Test {
protected:
  void SetUp() override {
    FCadencer = new TGLCadencer(nullptr);
    FCadencer->SetOnProgress(TGLProgressEvent(&FLog, &TProgressLog::Progress));
  }
  void TearDown() override { FreeObject(FCadencer); }

  // Every event follows the previous one in time; its delta is the time since the previous one.
  void ExpectIncreasingTimes() {
    double previous = FLog.Entries.empty() ? 0 : FLog.Entries[0].Time - FLog.Entries[0].Delta;
    for (const auto& e : FLog.Entries) {
      EXPECT_EQ(e.Sender, FCadencer);
      EXPECT_GT(e.Time, previous);
      EXPECT_NEAR(e.Delta, e.Time - previous, 1e-9);
      previous = e.Time;
    }
  }

public:
  // A progress handler that logs and asks the viewer for a frame, as a scene rebuild does.
  void ChangeTheView(TObject* Sender, double deltaTime, double newTime) {
    FLog.Progress(Sender, deltaTime, newTime);
    FViewer->update();
  }

  // Moves an object of the scene, as an animation's rebuild does.
  void MoveAnObject(TObject* Sender, double deltaTime, double newTime) {
    FLog.Progress(Sender, deltaTime, newTime);
    if (FViewer->FrameInProgress()) ++FProgressDuringAFrame;
    FMoved->Translate(0, 0, 0.001f);
  }

protected:
  TProgressLog FLog;
  TGLBaseSceneObject* FMoved = nullptr;
  int FProgressDuringAFrame = 0;
  TGLCadencer* FCadencer = nullptr;
  TGLSceneViewer* FViewer = nullptr;
};

// Bound to a viewer whose scene does not change, the clock keeps reporting by its timer and
// asks for no frame: the view is not drawn again.
TEST_F(CadencerTest, AtRestReportsWithoutDrawing) {
  TGLSceneViewer viewer;
  viewer.resize(64, 64);
  FLog.Viewer = &viewer;
  FCadencer->SetViewer(&viewer);
  viewer.show();
  ASSERT_TRUE(WaitUntil([&] { return IsExposed(viewer) && viewer.FrameCount() > 0; }, "the window to be shown"));
  const int frames = viewer.FrameCount();
  const size_t before = FLog.Entries.size();
  ASSERT_TRUE(WaitUntil([&] { return FLog.Entries.size() >= before + 5; }, "five more progress reports"));
  EXPECT_EQ(viewer.FrameCount(), frames);
  ExpectIncreasingTimes();
  FCadencer->SetViewer(nullptr);
}

// A handler that changes the view on every progress gets frame after frame, and a progress
// after each frame: the animation runs at the rate the view draws. (How many of the progresses
// come from the timer rather than a frame depends on how fast the frames are drawn.)
TEST_F(CadencerTest, ReportsAfterEachFrameWhileTheViewChanges) {
  TGLSceneViewer viewer;
  viewer.resize(64, 64);
  FLog.Viewer = &viewer;
  FCadencer->SetOnProgress(TGLProgressEvent(this, &CadencerTest::ChangeTheView));
  FViewer = &viewer;
  FCadencer->SetViewer(&viewer);
  viewer.show();
  // After the frames of showing the window, which the first reports see.
  const auto advanced = [&] {
    return FLog.Entries.size() > 3 ? FLog.Entries.back().Frames - FLog.Entries[3].Frames : 0;
  };
  ASSERT_TRUE(WaitUntil([&] { return FLog.Entries.size() >= 20 && advanced() >= 10; },
                        "20 progress reports and 10 frames drawn for them"));
  ExpectIncreasingTimes();
  for (size_t i = 4; i < FLog.Entries.size(); ++i)
    EXPECT_LE(FLog.Entries[i].Frames - FLog.Entries[i - 1].Frames, 1) << i;  // never two frames for one progress
  FCadencer->SetViewer(nullptr);
}

// Disabled, the clock neither reports nor runs; re-enabled, it goes on without the pause.
TEST_F(CadencerTest, StandsStillWhileDisabled) {
  EXPECT_TRUE(FCadencer->Enabled());
  ASSERT_TRUE(
      WaitUntil([&] { return FLog.Entries.size() >= 3; }, "3 progress reports"));  // the 16 ms timer without a viewer
  FCadencer->SetEnabled(false);
  const size_t count = FLog.Entries.size();
  const double stopped = FCadencer->CurrentTime();
  RunEventLoopFor(150, "to see that a disabled clock reports nothing");
  EXPECT_EQ(FLog.Entries.size(), count);
  EXPECT_DOUBLE_EQ(FCadencer->CurrentTime(), stopped);
  // The first delta after the pause covers the clock's run from the last report to the pause
  // and its run since it was enabled again, and no more: it would pass that by the pause's
  // 150 ms if the pause counted, however slowly the build runs.
  const double beforePause = stopped - FLog.Entries[count - 1].Time;
  QElapsedTimer sinceEnabled;
  sinceEnabled.start();
  FCadencer->SetEnabled(true);
  ASSERT_TRUE(WaitUntil([&] { return FLog.Entries.size() > count; }, "a progress report"));
  EXPECT_LE(FLog.Entries[count].Delta, beforePause + double(sinceEnabled.nsecsElapsed()) / 1e9);
  ExpectIncreasingTimes();
}

// While its viewer draws a frame in batches the clock reports nothing, so that a change made on
// every progress (an animation) does not start the frame again for ever: frame after frame is
// shown, with a progress between two.
TEST_F(CadencerTest, WaitsForAFrameDrawnInBatches) {
  TOwnedPtr<TGLScene> scene(new TGLScene(nullptr));
  for (int i = 0; i < 200; ++i) scene->Objects()->AddNewChild<TGLCube>()->SetPosition(float(i % 20) * 0.1f, 0, 0);
  auto* camera = scene->Cameras()->AddNewChild<TGLCamera>();
  camera->SetPosition(0, 0, 5);
  TGLSceneViewer viewer;
  viewer.resize(64, 64);
  viewer.SetBatchBudget(4);
  viewer.SetCamera(camera);
  FViewer = &viewer;
  FMoved = scene->Objects()->Children(0);
  FCadencer->SetOnProgress(TGLProgressEvent(this, &CadencerTest::MoveAnObject));
  FCadencer->SetViewer(&viewer);
  viewer.show();
  ASSERT_TRUE(WaitUntil([&] { return viewer.FrameCount() >= 3; }, "3 frames", 120000));
  EXPECT_EQ(FProgressDuringAFrame, 0);
  EXPECT_GE(FLog.Entries.size(), 2u);
  FCadencer->SetViewer(nullptr);
}

// A viewer destroyed while bound is forgotten; the clock carries on by its timer.
TEST_F(CadencerTest, ForgetsADestroyedViewer) {
  {
    TGLSceneViewer viewer;
    FCadencer->SetViewer(&viewer);
  }
  EXPECT_EQ(FCadencer->Viewer(), nullptr);
  ASSERT_TRUE(WaitUntil([&] { return FLog.Entries.size() >= 2; }, "2 progress reports"));
}

}  // namespace
