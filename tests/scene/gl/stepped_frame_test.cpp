// The states of a viewer's frame in steps (TSteppedFrame), and what each event does to the frame
// in each of them.
#include "scene/gl/SteppedFrame.h"

#include <gtest/gtest.h>

#include <QTimer>

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "gl_test_support.h"
#include "scene/Camera.h"
#include "scene/LightSource.h"
#include "scene/Scene.h"
#include "scene/Shapes.h"
#include "scene/gl/SceneViewer.h"
#include "support/wait.h"

namespace {

// A scene with a light, a red tetrahedron at the origin and 48 cubes on a ring about it, some in
// front of others and of it, seen by a camera on +Z; a viewer that draws it at once (the
// reference), and one that draws it with a small batch budget.
class SteppedFrameTest : public ::testing::Test {
protected:
  void SetUp() override {
    FScene = new TGLScene(nullptr);
    FScene->Objects()->AddNewChild<TGLLightSource>()->SetPosition(2, 5, 1);
    auto* cone = FScene->Objects()->AddNewChild<TGLCone>();
    cone->SetHeight(0.81649661f);
    cone->SetBottomRadius(0.57735026f);
    cone->SetSlices(3);
    cone->SetStacks(1);
    cone->Material().FrontProperties().Diffuse().SetColor(1, 0, 0, 1);
    for (int i = 0; i < 48; ++i) {
      auto* cube = FScene->Objects()->AddNewChild<TGLCube>();
      cube->SetMatrix(RingPlacement(i));
      cube->Material().FrontProperties().Diffuse().SetColor(float(i % 3) / 2, float(i % 5) / 4, 1, 1);
    }
    auto* target = FScene->Objects()->AddNewChild<TGLDummyCube>();
    FCamera = FScene->Cameras()->AddNewChild<TGLCamera>();
    FCamera->SetPosition(0, 0, 3);
    FCamera->SetTargetObject(target);
    FCamera->SetSceneScale(5);

    FReference.resize(200, 200);
    FReference.SetCamera(FCamera);
    FReference.show();
    ASSERT_TRUE(WaitUntil([&] { return FReference.FrameCount() > 0; }, "the reference's first frame"));
    FViewer = new TGLSceneViewer;
    FViewer->SetBatchBudget(Budget());
    FViewer->resize(200, 200);
    FViewer->SetCamera(FCamera);
    FViewer->show();
  }
  void TearDown() override {
    delete FViewer;
    FreeObject(FScene);
  }
  virtual size_t Budget() const { return 40; }  // steps of 2 records at most: a frame in steps

  // The state of the viewer's frame in progress; fsComplete once none is and a frame was shown.
  std::optional<TFrameState> State() const {
    if (const TSteppedFrame* frame = FViewer->Frame()) return frame->State();
    if (FViewer->FrameCount() > 0) return TFrameState::fsComplete;
    return std::nullopt;
  }
  // The pixels in which the viewer's image differs from the reference's, drawn now; -1 when
  // their sizes differ or the reference draws nothing.
  int DifferingPixels() {
    const int frames = FReference.FrameCount();
    FReference.update();
    if (!WaitUntil([&] { return FReference.FrameCount() > frames; }, "the reference's next frame")) return -1;
    const QImage atOnce = FReference.grabFramebuffer(), stepped = FViewer->grabFramebuffer();
    if (atOnce.size() != stepped.size()) return -1;
    int differing = 0;
    for (int y = 0; y < atOnce.height(); ++y)
      for (int x = 0; x < atOnce.width(); ++x) differing += atOnce.pixel(x, y) != stepped.pixel(x, y);
    return differing;
  }

public:
  TGLScene* Scene() { return FScene; }
  TGLCamera* Camera() { return FCamera; }
  TGLSceneViewer& Reference() { return FReference; }
  TGLSceneViewer*& Viewer() { return FViewer; }

protected:
  TGLScene* FScene = nullptr;
  TGLCamera* FCamera = nullptr;
  TGLSceneViewer FReference;
  TGLSceneViewer* FViewer = nullptr;
};

// The states a frame goes through, by the budget: larger than the budget, the frame is walked
// into memory the list has not held a step's budget at a time, then drawn in steps and shown;
// within it, walked across turns and drawn at once, or walked and drawn at once in one paint.
struct TStatesCase {
  const char* Name;
  size_t Budget;
  std::vector<TFrameState> States;
  int Uploads;  // at least
};

void PrintTo(const TStatesCase& ACase, std::ostream* AOut) { *AOut << ACase.Name; }

class SteppedFrameStatesTest : public SteppedFrameTest, public ::testing::WithParamInterface<TStatesCase> {
protected:
  size_t Budget() const override { return GetParam().Budget; }
};

TEST_P(SteppedFrameStatesTest, GoesThroughItsStatesInOrder) {
  std::vector<TFrameState> seen;
  ASSERT_TRUE(WaitUntilEachPass(
      [&] {
        if (const TSteppedFrame* frame = FViewer->Frame()) {
          if (seen.empty() || seen.back() != frame->State()) seen.push_back(frame->State());
          return false;
        }
        return FViewer->FrameCount() > 0;
      },
      "the first frame shown"));
  EXPECT_EQ(seen, GetParam().States);
  EXPECT_EQ(FViewer->FrameCount(), 1);
  EXPECT_EQ(FViewer->TraversalCount(), 1);
  EXPECT_GE(FViewer->UploadCount(), GetParam().Uploads);
  EXPECT_EQ(DifferingPixels(), 0);
}

INSTANTIATE_TEST_SUITE_P(Budgets, SteppedFrameStatesTest,
                         ::testing::Values(
                             // Steps of 2: 20 turns of walking, then about 25 steps of drawing.
                             TStatesCase{"InSteps", 40, {TFrameState::fsWalking, TFrameState::fsDrawing}, 20},
                             // Steps of 40: 40 records walked in the paint, the other 9 in a turn of their own.
                             TStatesCase{"WalkedAcrossTurns", 640, {TFrameState::fsWalking}, 1},
                             // Steps of 250: the whole frame is walked and drawn in one paint.
                             TStatesCase{"AtOnce", 4000, {}, 1}),
                         [](const auto& AInfo) { return std::string(AInfo.param.Name); });

// What a frame does on an event.
enum class TReaction : uint8_t {
  reStartsAgain,         // the frame is dropped unshown and walked anew; the new one is shown
  reGoesOn,              // the frame goes on without a walk more, drawn for the view of its steps
  reShowsThenWalksAnew,  // the frame is shown, then walked anew and shown again
  reStops,               // the frame goes with the viewer; nothing is left to run
};

struct TFrameEvent {
  const char* Name;
  std::function<void(SteppedFrameTest&)> Apply;
};

const TFrameEvent NewStep{"NewStep", [](SteppedFrameTest& ATest) {
                            // The scene is rebuilt, as a Step does: a cube in place of the tetrahedron.
                            TGLScene* scene = ATest.Scene();
                            scene->BeginUpdate();
                            scene->Objects()->Children(1)->Free();
                            scene->Objects()->AddNewChild<TGLCube>()->Material().FrontProperties().Diffuse().SetColor(
                                0, 1, 0, 1);
                            scene->EndUpdate();
                          }};
const TFrameEvent Resize{"Resize", [](SteppedFrameTest& ATest) {
                           ATest.Viewer()->resize(180, 160);
                           ATest.Reference().resize(180, 160);
                         }};
const TFrameEvent CameraMove{"CameraMove", [](SteppedFrameTest& ATest) { ATest.Camera()->MoveAroundTarget(0, 90); }};
// One of the objects the walk has pointers to is freed.
const TFrameEvent ObjectDeleted{"ObjectDeleted",
                                [](SteppedFrameTest& ATest) { ATest.Scene()->Objects()->Children(30)->Free(); }};
// The window is closed: the viewer goes with it.
const TFrameEvent ViewerClosed{"ViewerClosed", [](SteppedFrameTest& ATest) {
                                 delete ATest.Viewer();
                                 ATest.Viewer() = nullptr;
                               }};

struct TEventCase {
  TFrameState State;  // fsComplete: no frame in progress, the last one shown
  TFrameEvent Event;
  TReaction Reaction;
};

std::string EventCaseName(const ::testing::TestParamInfo<TEventCase>& AInfo);

void PrintTo(const TEventCase& ACase, std::ostream* AOut) { *AOut << EventCaseName({ACase, 0}); }

class SteppedFrameEventTest : public SteppedFrameTest, public ::testing::WithParamInterface<TEventCase> {};

// The timers of AObject's children that still run.
int RunningTimers(const QObject* AObject) {
  int running = 0;
  for (const QTimer* t : AObject->findChildren<QTimer*>()) running += t->isActive();
  return running;
}

TEST_P(SteppedFrameEventTest, ReactsToTheEvent) {
  const TEventCase& c = GetParam();
  ASSERT_TRUE(WaitUntilEachPass([&] { return State() == c.State; }, "the frame's state of the case"));
  const int frames = FViewer->FrameCount(), walks = FViewer->TraversalCount();
  // A frame in progress runs from the viewer's step timer; a viewer that goes stops it first.
  // Its children still exist while it tells of its destruction.
  EXPECT_EQ(FViewer->StepTimerActive(), c.State != TFrameState::fsComplete);
  int runningAtTheEnd = -1;
  QObject::connect(FViewer, &QObject::destroyed,
                   [&runningAtTheEnd](QObject* AViewer) { runningAtTheEnd = RunningTimers(AViewer); });
  c.Event.Apply(*this);
  auto shown = [&](int AFrames) {
    return WaitUntil([&] { return FViewer->FrameCount() >= AFrames && !FViewer->FrameInProgress(); },
                     "a frame shown and none in progress");
  };
  switch (c.Reaction) {
    case TReaction::reStops: {
      EXPECT_EQ(runningAtTheEnd, 0) << "the viewer went with a timer of its frame running";
      RunEventLoopFor(100, "to see that nothing of the frame runs on");
      // The scene goes on without the viewer: a change reaches the other view alone.
      const int referenceFrames = FReference.FrameCount();
      NewStep.Apply(*this);
      EXPECT_TRUE(WaitUntil([&] { return FReference.FrameCount() > referenceFrames; }, "the reference's frame"));
      return;
    }
    case TReaction::reStartsAgain:
      ASSERT_TRUE(shown(frames + 1));
      EXPECT_EQ(FViewer->FrameCount(), frames + 1) << "the frame in progress was shown";
      EXPECT_GT(FViewer->TraversalCount(), walks);
      break;
    case TReaction::reGoesOn:
      ASSERT_TRUE(shown(frames + 1));
      EXPECT_EQ(FViewer->FrameCount(), frames + 1);
      EXPECT_EQ(FViewer->TraversalCount(), walks);
      break;
    case TReaction::reShowsThenWalksAnew:
      ASSERT_TRUE(shown(frames + 2));
      EXPECT_EQ(FViewer->FrameCount(), frames + 2);
      EXPECT_EQ(FViewer->TraversalCount(), walks + 1);
      break;
  }
  EXPECT_EQ(DifferingPixels(), 0) << "the frame shown is not the scene as it is now";
}

std::string EventCaseName(const ::testing::TestParamInfo<TEventCase>& AInfo) {
  static const char* const States[] = {"Walking", "Drawing", "Whole", "Done"};
  return std::string(States[int(AInfo.param.State)]) + AInfo.param.Event.Name;
}

constexpr TFrameState Walking = TFrameState::fsWalking, Drawing = TFrameState::fsDrawing,
                      Done = TFrameState::fsComplete;

INSTANTIATE_TEST_SUITE_P(
    EventsByState, SteppedFrameEventTest,
    ::testing::Values(
        // While the first batch is walked: a change of the objects or the size starts the frame
        // again; the camera's view is taken when its drawing starts.
        TEventCase{Walking, NewStep, TReaction::reStartsAgain}, TEventCase{Walking, Resize, TReaction::reStartsAgain},
        TEventCase{Walking, CameraMove, TReaction::reGoesOn},
        TEventCase{Walking, ObjectDeleted, TReaction::reStartsAgain},
        TEventCase{Walking, ViewerClosed, TReaction::reStops},
        // While it is drawn: the same, but a new view is drawn by the frame after this one.
        TEventCase{Drawing, NewStep, TReaction::reStartsAgain}, TEventCase{Drawing, Resize, TReaction::reStartsAgain},
        TEventCase{Drawing, CameraMove, TReaction::reShowsThenWalksAnew},
        TEventCase{Drawing, ObjectDeleted, TReaction::reStartsAgain},
        TEventCase{Drawing, ViewerClosed, TReaction::reStops},
        // Once shown: its instances are not kept, so every change is walked anew.
        TEventCase{Done, NewStep, TReaction::reStartsAgain}, TEventCase{Done, Resize, TReaction::reStartsAgain},
        TEventCase{Done, CameraMove, TReaction::reStartsAgain},
        TEventCase{Done, ObjectDeleted, TReaction::reStartsAgain}, TEventCase{Done, ViewerClosed, TReaction::reStops}),
    EventCaseName);

}  // namespace
