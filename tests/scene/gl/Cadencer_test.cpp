#include "scene/gl/Cadencer.h"

#include <gtest/gtest.h>

#include <vector>

#include "GLTestSupport.h"
#include "scene/gl/SceneViewer.h"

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

  TProgressLog FLog;
  TGLCadencer* FCadencer = nullptr;
};

// Bound to a viewer, the clock reports once per displayed frame and keeps the frames coming.
TEST_F(CadencerTest, ReportsOnePerDisplayedFrame) {
  TGLSceneViewer viewer;
  viewer.resize(64, 64);
  FLog.Viewer = &viewer;
  FCadencer->SetViewer(&viewer);
  viewer.show();
  ASSERT_TRUE(WaitFor([&] { return FLog.Entries.size() >= 10; }));
  ExpectIncreasingTimes();
  for (size_t i = 1; i < FLog.Entries.size(); ++i)
    EXPECT_EQ(FLog.Entries[i].Frames, FLog.Entries[i - 1].Frames + 1) << i;
  FCadencer->SetViewer(nullptr);
}

// Disabled, the clock neither reports nor runs; re-enabled, it goes on without the pause.
TEST_F(CadencerTest, StandsStillWhileDisabled) {
  EXPECT_TRUE(FCadencer->Enabled());
  ASSERT_TRUE(WaitFor([&] { return FLog.Entries.size() >= 3; }));  // the 16 ms timer without a viewer
  FCadencer->SetEnabled(false);
  const size_t count = FLog.Entries.size();
  const double stopped = FCadencer->CurrentTime();
  WaitFor([] { return false; }, 150);
  EXPECT_EQ(FLog.Entries.size(), count);
  EXPECT_DOUBLE_EQ(FCadencer->CurrentTime(), stopped);
  FCadencer->SetEnabled(true);
  ASSERT_TRUE(WaitFor([&] { return FLog.Entries.size() > count; }));
  EXPECT_LT(FLog.Entries[count].Delta, 0.1);  // the 150 ms pause is not counted
  ExpectIncreasingTimes();
}

// A viewer destroyed while bound is forgotten; the clock carries on by its timer.
TEST_F(CadencerTest, ForgetsADestroyedViewer) {
  {
    TGLSceneViewer viewer;
    FCadencer->SetViewer(&viewer);
  }
  EXPECT_EQ(FCadencer->Viewer(), nullptr);
  ASSERT_TRUE(WaitFor([&] { return FLog.Entries.size() >= 2; }));
}

}  // namespace
