#include "scene/gl/Cadencer.h"

#include <gtest/gtest.h>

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

// A handler that changes the view on every progress gets a frame after each, and a progress
// after each frame: the animation runs at the rate the view draws.
TEST_F(CadencerTest, ReportsAfterEachFrameWhileTheViewChanges) {
  TGLSceneViewer viewer;
  viewer.resize(64, 64);
  FLog.Viewer = &viewer;
  FCadencer->SetOnProgress(TGLProgressEvent(this, &CadencerTest::ChangeTheView));
  FViewer = &viewer;
  FCadencer->SetViewer(&viewer);
  viewer.show();
  ASSERT_TRUE(WaitUntil([&] { return FLog.Entries.size() >= 20; }, "20 progress reports"));
  ExpectIncreasingTimes();
  int advanced = 0;
  for (size_t i = 3; i < FLog.Entries.size(); ++i) {  // after the frames of showing the window
    const int step = FLog.Entries[i].Frames - FLog.Entries[i - 1].Frames;
    EXPECT_LE(step, 1) << i;  // never two frames for one progress
    advanced += step;
  }
  EXPECT_GT(advanced, int(FLog.Entries.size()) / 2);  // mostly one frame per progress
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
  FCadencer->SetEnabled(true);
  ASSERT_TRUE(WaitUntil([&] { return FLog.Entries.size() > count; }, "a progress report"));
  EXPECT_LT(FLog.Entries[count].Delta, 0.1);  // the 150 ms pause is not counted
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
  ASSERT_TRUE(WaitUntil([&] { return viewer.FrameCount() >= 3; }, "3 frames", 20000));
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
