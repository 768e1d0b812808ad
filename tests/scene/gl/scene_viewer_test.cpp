#include "scene/gl/SceneViewer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QTimer>
#include <algorithm>
#include <functional>

#include "gl_test_support.h"
#include "scene/Camera.h"
#include "scene/LightSource.h"
#include "scene/Proxy.h"
#include "scene/Scene.h"
#include "scene/Shapes.h"
#include "support/wait.h"

namespace {

// A scene with a light, a red tetrahedron at the origin and a camera on +Z looking at it.
class SceneViewerTest : public ::testing::Test {
protected:
  void SetUp() override {
    FScene = new TGLScene(nullptr);
    TGLLightSource* light = FScene->Objects()->AddNewChild<TGLLightSource>();
    light->SetPosition(2, 5, 1);
    FCone = FScene->Objects()->AddNewChild<TGLCone>();
    FCone->SetHeight(0.81649661f);
    FCone->SetBottomRadius(0.57735026f);
    FCone->SetSlices(3);
    FCone->SetStacks(1);
    FCone->Translate(0, 0.20412415f, 0);
    FCone->Material().FrontProperties().Diffuse().SetColor(1, 0, 0, 1);
    FTarget = FScene->Objects()->AddNewChild<TGLDummyCube>();
    FCamera = FScene->Cameras()->AddNewChild<TGLCamera>();
    FCamera->SetPosition(0, 0, 3);
    FCamera->SetTargetObject(FTarget);
    FCamera->SetSceneScale(5);  // 200 pixels high: tan(fov / 2) = 100 / 250

    FViewer.resize(200, 200);
    FViewer.SetCamera(FCamera);
    FViewer.show();
    ASSERT_TRUE(WaitUntil([&] { return FViewer.FrameCount() > 0; }, "the view's first frame"));
  }
  void TearDown() override { FreeObject(FScene); }
  // Waits until the window is shown: exposed, with the frame that showing it asked for drawn.
  void Settle() {
    ASSERT_TRUE(WaitUntil([&] { return IsExposed(FViewer) && FViewer.FrameCount() > 0; }, "the window to be shown"));
  }

public:
  TGLCamera* Camera() { return FCamera; }
  TGLCone* Cone() { return FCone; }
  TGLScene* Scene() { return FScene; }
  TGLSceneViewer& Viewer() { return FViewer; }

protected:
  TGLScene* FScene = nullptr;
  TGLCone* FCone = nullptr;
  TGLDummyCube* FTarget = nullptr;
  TGLCamera* FCamera = nullptr;
  TGLSceneViewer FViewer;
};

TEST_F(SceneViewerTest, DrawsTheSceneThroughTheCamera) {
  const QImage img = FViewer.grabFramebuffer();
  ASSERT_EQ(img.height(), 200 * FViewer.devicePixelRatio());
  const int c = img.width() / 2;
  EXPECT_TRUE(IsRedDominant(img.pixel(c, c))) << std::hex << img.pixel(c, c);
  EXPECT_TRUE(IsWhite(img.pixel(3, 3)));
  EXPECT_TRUE(IsWhite(img.pixel(img.width() - 4, img.height() - 4)));
  EXPECT_EQ(FViewer.LastRenderList().Instances[int(TShapeKind::skCone3)].size(), 1u);
  EXPECT_TRUE(FViewer.LastRenderList().HasLight);
  EXPECT_EQ(FViewer.DrawCallCount(), 1);
  // Four-sample anti-aliasing where the platform has it, none otherwise.
  EXPECT_TRUE(FViewer.Samples() == 4 || FViewer.Samples() == 0) << FViewer.Samples();
}

// A change in the scene redraws the view without anyone asking.
TEST_F(SceneViewerTest, RedrawsWhenTheSceneChanges) {
  const int before = FViewer.FrameCount();
  FCone->Translate(5, 0, 0);  // out of the view
  ASSERT_TRUE(WaitUntil([&] { return FViewer.FrameCount() > before; }, "a new frame"));
  const QImage img = FViewer.grabFramebuffer();
  EXPECT_TRUE(IsWhite(img.pixel(img.width() / 2, img.height() / 2)));
}

// Nothing changed: nothing is drawn, however long the view waits.
TEST_F(SceneViewerTest, DoesNotRedrawAtRest) {
  Settle();
  const int frames = FViewer.FrameCount();
  RunEventLoopFor(150, "to see that the view draws nothing at rest");
  EXPECT_EQ(FViewer.FrameCount(), frames);
  FViewer.UpdateIfContentChanged();  // nothing changed since the last walk
  RunEventLoopFor(50, "to see that asking without a change draws nothing");
  EXPECT_EQ(FViewer.FrameCount(), frames);
}

// Each kind of change draws a new frame; whether it walks the scene again depends on whether
// objects changed or only the way they are seen.
struct TRedrawCase {
  const char* Name;
  std::function<void(SceneViewerTest&)> Change;
  bool WalksTheScene;
};

class SceneViewerRedrawTest : public SceneViewerTest, public ::testing::WithParamInterface<TRedrawCase> {};

TEST_P(SceneViewerRedrawTest, RedrawsOnTheChange) {
  Settle();
  const int frames = FViewer.FrameCount(), walks = FViewer.TraversalCount(), uploads = FViewer.UploadCount();
  GetParam().Change(*this);
  ASSERT_TRUE(WaitUntil([&] { return FViewer.FrameCount() > frames; }, "a new frame"));
  EXPECT_EQ(FViewer.TraversalCount() > walks, GetParam().WalksTheScene);
  EXPECT_EQ(FViewer.UploadCount() > uploads, GetParam().WalksTheScene);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, SceneViewerRedrawTest,
    ::testing::Values(
        TRedrawCase{"CameraOrbits", [](SceneViewerTest& Test) { Test.Camera()->MoveAroundTarget(10, 20); }, false},
        TRedrawCase{"CameraZooms", [](SceneViewerTest& Test) { Test.Camera()->AdjustDistanceToTarget(1.5f); }, false},
        TRedrawCase{"SceneScaleChanges", [](SceneViewerTest& Test) { Test.Camera()->SetSceneScale(3); }, false},
        TRedrawCase{"ViewerResized", [](SceneViewerTest& Test) { Test.Viewer().resize(180, 160); }, false},
        TRedrawCase{"BackgroundChanges", [](SceneViewerTest& Test) { Test.Viewer().SetBackgroundColor(Qt::gray); },
                    false},
        TRedrawCase{"ObjectMoves", [](SceneViewerTest& Test) { Test.Cone()->Translate(0.1f, 0, 0); }, true},
        TRedrawCase{"SceneRebuilt",
                    [](SceneViewerTest& Test) {
                      TGLScene* scene = Test.Scene();
                      scene->BeginUpdate();
                      Test.Cone()->Free();
                      scene->Objects()->AddNewChild<TGLCube>();
                      scene->EndUpdate();
                    },
                    true}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// An orbit draws the instances collected before, in their new place on the screen.
TEST_F(SceneViewerTest, CameraOnlyFrameDrawsTheKeptInstancesFromTheNewView) {
  Settle();
  const int walks = FViewer.TraversalCount(), frames = FViewer.FrameCount();
  FCamera->MoveAroundTarget(0, 90);                                    // now on +X, the cone still at the centre
  FCone->Material().FrontProperties().Diffuse().SetColor(0, 1, 0, 1);  // unreported: not seen yet
  ASSERT_GT(FCamera->AbsolutePosition()[0], 2.9f);
  ASSERT_TRUE(WaitUntil([&] { return FViewer.FrameCount() > frames; }, "a new frame"));
  const QImage img = FViewer.grabFramebuffer();
  EXPECT_EQ(FViewer.TraversalCount(), walks);
  EXPECT_TRUE(IsRedDominant(img.pixel(img.width() / 2, img.height() / 2)))
      << std::hex << img.pixel(img.width() / 2, img.height() / 2);
}

// A frame that walks past what the list has held before is walked a step's share at a time,
// the event loop running in between; a paint meanwhile shows the frame last drawn under the
// current view. Within the budget, the frame is then drawn at once and kept for the camera.
TEST_F(SceneViewerTest, AFrameThatOutgrowsTheListIsWalkedAcrossTurns) {
  TGLSceneViewer grown;
  grown.SetBatchBudget(4000);  // steps of 250
  grown.resize(200, 200);
  grown.SetCamera(FCamera);
  grown.show();
  ASSERT_TRUE(
      WaitUntil([&] { return grown.FrameCount() > 0 && !grown.FrameInProgress(); }, "the first frame, complete"));
  const int walks = grown.TraversalCount(), uploads = grown.UploadCount();
  for (int i = 0; i < 1000; ++i) {  // small cubes in the lower left corner, away from the cone
    auto* cube = FScene->Objects()->AddNewChild<TGLCube>();
    cube->SetCubeWidth(0.01f);
    cube->SetCubeHeight(0.01f);
    cube->SetCubeDepth(0.01f);
    cube->SetPosition(-0.9f + 0.012f * float(i % 30), -0.9f + 0.012f * float(i / 30), 0);
  }
  ASSERT_TRUE(WaitUntilEachPass([&] { return grown.FrameInProgress(); }, "a frame in progress"));
  EXPECT_EQ(grown.UploadCount(), uploads);
  const QImage held = grown.grabFramebuffer();
  EXPECT_TRUE(IsRedDominant(held.pixel(held.width() / 2, held.height() / 2)))
      << std::hex << held.pixel(held.width() / 2, held.height() / 2);
  ASSERT_TRUE(WaitUntil([&] { return !grown.FrameInProgress() && grown.LastRenderList().InstanceCount() == 1001; },
                        "the frame of 1001 shapes, complete"));
  EXPECT_EQ(grown.TraversalCount(), walks + 1);
  const int frames = grown.FrameCount(), walked = grown.TraversalCount(), uploaded = grown.UploadCount();
  FCamera->MoveAroundTarget(0, 10);
  ASSERT_TRUE(WaitUntil([&] { return grown.FrameCount() > frames; }, "a new frame"));
  EXPECT_EQ(grown.TraversalCount(), walked);
  EXPECT_EQ(grown.UploadCount(), uploaded);
}

// An object that changes outside every scene (a buffer's content, shown through a proxy) is
// drawn anew when the frame clock asks the viewer to look.
TEST_F(SceneViewerTest, RedrawsWhenAnObjectOutsideTheSceneChanges) {
  TOwnedPtr<TGLDummyCube> buffer(new TGLDummyCube(nullptr));
  auto* proxy = new TGLProxyObject(nullptr);
  proxy->SetMasterObject(buffer.get());
  FScene->Objects()->AddChild(proxy);
  ASSERT_TRUE(WaitUntil([&] { return FViewer.LastRenderList().Instances[int(TShapeKind::skCube)].empty(); },
                        "a frame without cubes"));
  Settle();
  const int frames = FViewer.FrameCount();
  buffer->AddNewChild<TGLCube>();  // the scene hears nothing of it
  RunEventLoopFor(50, "to see that a change the scene does not hear of draws nothing by itself");
  EXPECT_EQ(FViewer.FrameCount(), frames);
  FViewer.UpdateIfContentChanged();
  ASSERT_TRUE(WaitUntil([&] { return FViewer.FrameCount() > frames; }, "a new frame"));
  EXPECT_EQ(FViewer.LastRenderList().Instances[int(TShapeKind::skCube)].size(), 1u);
}

// Freeing the camera, then the scene, leaves the white background and nothing dangling.
TEST_F(SceneViewerTest, ForgetsAFreedCameraAndScene) {
  FCamera->Free();
  EXPECT_EQ(FViewer.Camera(), nullptr);
  EXPECT_EQ(FViewer.Scene(), nullptr);
  QImage img = FViewer.grabFramebuffer();
  EXPECT_TRUE(IsWhite(img.pixel(img.width() / 2, img.height() / 2)));
  EXPECT_EQ(FViewer.DrawCallCount(), 0);

  TGLCamera* other = FScene->Cameras()->AddNewChild<TGLCamera>();
  other->SetPosition(0, 0, 3);
  FViewer.SetCamera(other);
  FreeAndNil(FScene);  // frees the camera with it
  EXPECT_EQ(FViewer.Camera(), nullptr);
  img = FViewer.grabFramebuffer();
  EXPECT_TRUE(IsWhite(img.pixel(img.width() / 2, img.height() / 2)));
}

TEST_F(SceneViewerTest, FieldOfViewFollowsLensAndHeight) {
  FCamera->SetSceneScale(1);
  FViewer.resize(640, 480);
  EXPECT_NEAR(FViewer.FieldOfView(), 2 * std::atan(240 / (50 * PixelsPerMillimetre)) * 180 / 3.14159265358979323846,
              1e-4);
  // Far plane: DepthOfView beyond the target, 3 units away.
  EXPECT_NEAR(FViewer.Perspective().Far, 103, 1e-4);
}

TEST_F(SceneViewerTest, CountsFramesAndResetsTheMonitor) {
  FViewer.ResetPerformanceMonitor();
  EXPECT_EQ(FViewer.FrameCount(), 0);
  FViewer.update();
  ASSERT_TRUE(WaitUntil([&] { return FViewer.FrameCount() >= 1; }, "a frame"));
  EXPECT_GT(FViewer.FramesPerSecond(), 0);
  const std::string text = FViewer.FramesPerSecondText();
  EXPECT_EQ(text.substr(text.size() - 4), " FPS");
  EXPECT_EQ(text[text.size() - 6], '.');  // one decimal
}

// Mouse events reach the signals with the held buttons and keys and the position.
TEST_F(SceneViewerTest, PassesMouseEventsOn) {
  std::vector<std::tuple<char, TShiftState, int, int>> seen;
  auto record = [&](char AKind) {
    return [&seen, AKind](TShiftState AShift, int AX, int AY) { seen.emplace_back(AKind, AShift, AX, AY); };
  };
  QObject::connect(&FViewer, &TGLSceneViewer::MousePressed, record('p'));
  QObject::connect(&FViewer, &TGLSceneViewer::MouseMoved, record('m'));
  QObject::connect(&FViewer, &TGLSceneViewer::MouseReleased, record('r'));
  auto send = [&](QEvent::Type AType, QPointF APos, Qt::MouseButton AButton, Qt::MouseButtons AHeldButtons,
                  Qt::KeyboardModifiers AModifiers) {
    QMouseEvent e(AType, APos, FViewer.mapToGlobal(APos), AButton, AHeldButtons, AModifiers);
    QCoreApplication::sendEvent(&FViewer, &e);
  };
  send(QEvent::MouseButtonPress, {10, 20}, Qt::RightButton, Qt::RightButton, Qt::ShiftModifier);
  send(QEvent::MouseMove, {15, 22}, Qt::NoButton, Qt::RightButton | Qt::LeftButton, Qt::ControlModifier);
  send(QEvent::MouseButtonRelease, {15, 22}, Qt::RightButton, Qt::NoButton, Qt::NoModifier);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0], std::make_tuple('p', TShiftState{ssRight, ssShift}, 10, 20));
  EXPECT_EQ(seen[1], std::make_tuple('m', TShiftState{ssRight, ssLeft, ssCtrl}, 15, 22));
  EXPECT_EQ(seen[2], std::make_tuple('r', TShiftState{}, 15, 22));
}

// The fixture's scene with 48 cubes around the tetrahedron, some in front of others and of it,
// and a second viewer that draws it through the same camera in batches of 5 records.
class BatchedFrameTest : public SceneViewerTest {
protected:
  void SetUp() override {
    SceneViewerTest::SetUp();
    for (int i = 0; i < 48; ++i) {
      auto* cube = FScene->Objects()->AddNewChild<TGLCube>();
      cube->SetMatrix(RingPlacement(i));
      cube->Material().FrontProperties().Diffuse().SetColor(float(i % 3) / 2, float(i % 5) / 4, 1, 1);
    }
    FBatched.SetBatchBudget(5);
    FBatched.resize(200, 200);
    FBatched.SetCamera(FCamera);
    FBatched.show();
  }
  // The batched viewer has shown a complete frame.
  bool Shown() const { return FBatched.FrameCount() > 0 && !FBatched.FrameInProgress(); }
  // The pixels in which the batched viewer's image differs from the frame drawn at once.
  int DifferingPixels() {
    FViewer.update();
    if (!WaitUntil([&] { return FViewer.LastRenderList().InstanceCount() == 49; }, "the frame of 49 shapes")) return -1;
    const QImage atOnce = FViewer.grabFramebuffer(), batched = FBatched.grabFramebuffer();
    if (atOnce.size() != batched.size()) return -1;
    int differing = 0;
    for (int y = 0; y < atOnce.height(); ++y)
      for (int x = 0; x < atOnce.width(); ++x) differing += atOnce.pixel(x, y) != batched.pixel(x, y);
    return differing;
  }

  TGLSceneViewer FBatched;
};

// Drawn in batches, with the event loop running between them, the frame is shown once and has
// exactly the pixels of the frame drawn at once.
TEST_F(BatchedFrameTest, DrawsTheSamePixelsAsOneBatch) {
  ASSERT_TRUE(WaitUntilEachPass([&] { return FBatched.FrameInProgress(); }, "a frame in progress"));
  bool ranDuringTheFrame = false;
  QTimer::singleShot(0, &FBatched, [&] { ranDuringTheFrame = FBatched.FrameInProgress(); });
  ASSERT_TRUE(WaitUntilEachPass([&] { return FBatched.UploadCount() >= 3; }, "three uploads"));
  // The frame rate is the frame's: it began before this reset.
  FBatched.ResetPerformanceMonitor();
  QElapsedTimer sinceReset;
  sinceReset.start();
  ASSERT_TRUE(WaitUntil([&] { return Shown(); }, "the frame in batches to be shown"));
  const double perSecondSinceReset = 1e9 / double(sinceReset.nsecsElapsed());
  EXPECT_TRUE(ranDuringTheFrame);
  EXPECT_EQ(FBatched.FrameCount(), 1);
  EXPECT_LT(FBatched.FramesPerSecond(), perSecondSinceReset);
  EXPECT_GT(FBatched.UploadCount(), 5);  // one per batch
  EXPECT_LE(FBatched.LastRenderList().InstanceCount(), 5u);
  EXPECT_TRUE(FBatched.LastRenderList().HasLight);
  EXPECT_EQ(DifferingPixels(), 0);
  const QImage batched = FBatched.grabFramebuffer();
  EXPECT_FALSE(IsWhite(batched.pixel(batched.width() / 2, batched.height() / 2)));
}

// The first batch of a large frame is not drawn at once either: with a budget of 40 the walk
// takes 40 of the 49 records first (or one more: the walk stops after the object that reaches
// the budget, and each object here draws one record), and the event loop runs between steps of
// at most 2 records (a sixteenth of the budget), or of 3 for a later batch that the walk ended
// one object past its budget. The first step after a new budget draws a sixteenth of 2, so 1.
TEST_F(BatchedFrameTest, DrawsTheFirstBatchInSteps) {
  FBatched.SetBatchBudget(40);
  const int uploads = FBatched.UploadCount(), frames = FBatched.FrameCount();
  size_t firstStep = 0, largestStep = 0;
  int turnsDuringTheFrame = 0, seenUploads = uploads;
  QTimer watch;
  watch.setInterval(0);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (!FBatched.FrameInProgress()) return;
    ++turnsDuringTheFrame;
    if (FBatched.UploadCount() == seenUploads) return;  // the list is being walked
    seenUploads = FBatched.UploadCount();
    if (firstStep == 0) firstStep = FBatched.LastDrawnRange().InstanceCount();
    largestStep = std::max(largestStep, FBatched.LastDrawnRange().InstanceCount());
  });
  watch.start();
  ASSERT_TRUE(WaitUntil([&] { return FBatched.FrameCount() > frames && !FBatched.FrameInProgress(); },
                        "a new frame, complete"));
  watch.stop();
  EXPECT_GE(FBatched.UploadCount() - uploads, 24);  // 20 steps for the first batch, 4 after it
  EXPECT_GE(turnsDuringTheFrame, 20);
  EXPECT_EQ(firstStep, 1u);
  EXPECT_LE(largestStep, 3u);
  EXPECT_TRUE(FBatched.LastRenderList().HasLight);
  EXPECT_EQ(DifferingPixels(), 0);
}

// A change of the objects during the frame starts it again: the first image shown is the new
// scene's. A change of the view waits for the frame in progress and is then walked anew.
TEST_F(BatchedFrameTest, StartsAgainWhenTheObjectsChange) {
  ASSERT_TRUE(WaitUntilEachPass([&] { return FBatched.FrameInProgress(); }, "a frame in progress"));
  const int walks = FBatched.TraversalCount();
  FCone->Translate(0, 5, 0);  // out of the view: the centre is white
  for (int i = 0; i < 48; ++i) FScene->Objects()->Children(i + 3)->Translate(5, 0, 0);
  ASSERT_TRUE(WaitUntil([&] { return Shown(); }, "the frame in batches to be shown"));
  EXPECT_GT(FBatched.TraversalCount(), walks);
  EXPECT_EQ(FBatched.FrameCount(), 1);
  QImage img = FBatched.grabFramebuffer();
  EXPECT_TRUE(IsWhite(img.pixel(img.width() / 2, img.height() / 2)))
      << std::hex << img.pixel(img.width() / 2, img.height() / 2);

  FCone->Translate(0, -5, 0);
  ASSERT_TRUE(WaitUntil([&] { return FBatched.FrameCount() == 2 && !FBatched.FrameInProgress(); },
                        "the second frame, complete"));
  const int frames = FBatched.FrameCount(), walked = FBatched.TraversalCount();
  FCamera->MoveAroundTarget(0, 90);
  ASSERT_TRUE(WaitUntil([&] { return FBatched.FrameCount() > frames && !FBatched.FrameInProgress(); },
                        "a new frame, complete"));
  EXPECT_EQ(FBatched.TraversalCount(), walked + 1);  // the instances were not kept
  img = FBatched.grabFramebuffer();
  EXPECT_TRUE(IsRedDominant(img.pixel(img.width() / 2, img.height() / 2)))
      << std::hex << img.pixel(img.width() / 2, img.height() / 2);
}

// The room of a step after one that had room for ARoom, drew ARecords records and took
// AMilliseconds, with a step budget of 1,000 records and 40 ms a step.
TEST(NextStepRoom, FollowsTheTimeOfTheStepBefore) {
  struct TCase {
    size_t Room, Records;
    double Milliseconds;
    size_t Expected;
    const char* What;
  };
  const TCase cases[] = {
      {100, 100, 10, 200, "fast and small: doubled"},
      {500, 500, 10, 625, "fast: an eighth of the budget more"},
      {500, 300, 10, 625, "fast, more than half full"},
      {950, 950, 10, 1000, "fast: up to the budget"},
      {1000, 1000, 1, 1000, "fast at the budget"},
      {500, 500, 30, 500, "more than half the time: kept"},
      {500, 500, 40, 500, "the whole time: kept"},
      {500, 500, 80, 250, "twice the time: half as many"},
      {500, 600, 60, 400, "an object past the room, slow: as many as fit"},
      {500, 200, 10, 500, "the tail of a batch, fast: kept"},
      {500, 200, 400, 500, "the tail of a batch, slow: kept"},
      {2, 2, 1000, 1, "never below one"},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(TSteppedFrame::NextStepRoom(c.Room, c.Records, c.Milliseconds, 1000), c.Expected) << c.What;
  EXPECT_EQ(TSteppedFrame::NextStepRoom(1, 1, 1, 4), 2u) << "a budget below 8 grows by 1 at least";
}

TEST(ShiftState, IncludesEveryNamedMember) {
  EXPECT_TRUE(ShiftStateIncludes({}, {}));
  EXPECT_TRUE(ShiftStateIncludes({ssLeft, ssShift}, {}));
  EXPECT_TRUE(ShiftStateIncludes({ssLeft, ssRight, ssAlt}, {ssLeft, ssRight}));
  EXPECT_FALSE(ShiftStateIncludes({ssRight}, {ssLeft, ssRight}));
  EXPECT_FALSE(ShiftStateIncludes({}, {ssMiddle}));
  EXPECT_EQ(ShiftStateFromQt(Qt::LeftButton | Qt::MiddleButton, Qt::AltModifier),
            (TShiftState{ssLeft, ssMiddle, ssAlt}));
}

}  // namespace
