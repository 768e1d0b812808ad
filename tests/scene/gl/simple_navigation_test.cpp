#include "scene/gl/SimpleNavigation.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>
#include <cmath>

#include "gl_test_support.h"
#include "scene/Camera.h"
#include "scene/Scene.h"
#include "scene/gl/SceneViewer.h"
#include "support/wait.h"

namespace {

double Distance(const TVector& AFrom, const TVector& ATo) {
  return std::sqrt(double(AFrom.X() - ATo.X()) * (AFrom.X() - ATo.X()) +
                   double(AFrom.Y() - ATo.Y()) * (AFrom.Y() - ATo.Y()) +
                   double(AFrom.Z() - ATo.Z()) * (AFrom.Z() - ATo.Z()));
}

struct TCustomLog {
  std::vector<std::tuple<TGLSimpleNavigationKeyCombination*, TShiftState, int, int>> Calls;
  void Action(TGLSimpleNavigationKeyCombination* Sender, TShiftState AShift, int AX, int AY) {
    Calls.emplace_back(Sender, AShift, AX, AY);
  }
};

// The main window's three combinations: a custom action on every move, zoom with both
// buttons, orbit with the right button; a camera at (0, 6, 8) looking at the origin.
class SimpleNavigationTest : public ::testing::Test {
protected:
  void SetUp() override {
    FScene = new TGLScene(nullptr);
    FTarget = FScene->Objects()->AddNewChild<TGLDummyCube>();
    FCamera = FScene->Cameras()->AddNewChild<TGLCamera>();
    FCamera->SetPosition(0, 6, 8);
    FCamera->SetTargetObject(FTarget);
    FViewer.SetCamera(FCamera);

    FNavigation = new TGLSimpleNavigation(nullptr);
    FNavigation->SetGLSceneViewer(&FViewer);
    FCustom = FNavigation->KeyCombinations()->Add({}, false, snaCustom);
    FCustom->SetOnCustomAction(TSimpleNavigationCustomActionEvent(&FLog, &TCustomLog::Action));
    FNavigation->KeyCombinations()->Add({ssLeft, ssRight}, true, snaZoom);
    FNavigation->KeyCombinations()->Add({ssRight}, true, snaMoveAroundTarget);
  }
  void TearDown() override {
    FreeObject(FNavigation);
    FreeObject(FScene);
  }
  double CameraDistance() const { return Distance(FCamera->AbsolutePosition(), FTarget->AbsolutePosition()); }

  TGLSceneViewer FViewer;
  TGLScene* FScene = nullptr;
  TGLDummyCube* FTarget = nullptr;
  TGLCamera* FCamera = nullptr;
  TGLSimpleNavigation* FNavigation = nullptr;
  TGLSimpleNavigationKeyCombination* FCustom = nullptr;
  TCustomLog FLog;
};

struct TMatchCase {
  const char* Name;
  TShiftState Shift;
  bool Zooms, Orbits;
};

class NavigationMatchTest : public SimpleNavigationTest, public ::testing::WithParamInterface<TMatchCase> {};

// A move from (100, 100) to (110, 120): the custom action always runs; then the first applying
// one of zoom and orbit, and only that one.
TEST_P(NavigationMatchTest, AppliesTheCombinationsHeld) {
  const TMatchCase& c = GetParam();
  FNavigation->MouseMove({}, 100, 100);
  const TVector before = FCamera->AbsolutePosition();
  const double distance = CameraDistance();
  FLog.Calls.clear();
  FNavigation->MouseMove(c.Shift, 110, 120);

  ASSERT_EQ(FLog.Calls.size(), 1u);
  EXPECT_EQ(FLog.Calls[0], std::make_tuple(FCustom, c.Shift, 110, 120));
  const bool moved = !(FCamera->AbsolutePosition() == before);
  EXPECT_EQ(moved, c.Zooms || c.Orbits);
  if (c.Zooms) {
    EXPECT_NEAR(CameraDistance(), distance * std::pow(1.01, 20), 1e-3);  // 20 pixels down: farther
  }
  if (c.Orbits) {
    EXPECT_NEAR(CameraDistance(), distance, 1e-4);  // orbiting keeps the distance
  }
}

INSTANTIATE_TEST_SUITE_P(ShiftStates, NavigationMatchTest,
                         ::testing::Values(TMatchCase{"None", {}, false, false},
                                           TMatchCase{"Left", {ssLeft}, false, false},
                                           TMatchCase{"Right", {ssRight}, false, true},
                                           TMatchCase{"BothButtons", {ssLeft, ssRight}, true, false},
                                           TMatchCase{"BothButtonsAndShift", {ssLeft, ssRight, ssShift}, true, false},
                                           TMatchCase{"RightAndCtrl", {ssRight, ssCtrl}, false, true},
                                           TMatchCase{"Middle", {ssMiddle}, false, false}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// An applying combination with ExitOnMatch stops the search; dragging up zooms in.
TEST_F(SimpleNavigationTest, ExitOnMatchStopsTheSearch) {
  FCustom->SetExitOnMatch(true);
  FNavigation->MouseMove({ssLeft, ssRight}, 0, 50);
  const double distance = CameraDistance();
  FNavigation->MouseMove({ssLeft, ssRight}, 0, 40);
  EXPECT_DOUBLE_EQ(CameraDistance(), distance);
  FCustom->SetExitOnMatch(false);
  FNavigation->MouseMove({ssLeft, ssRight}, 0, 30);
  EXPECT_NEAR(CameraDistance(), distance / std::pow(1.01, 10), 1e-3);
  EXPECT_EQ(FLog.Calls.size(), 3u);
}

// Orbiting follows the drag: a drag to the right brings the camera around to the left side,
// a drag down raises it.
TEST_F(SimpleNavigationTest, OrbitFollowsTheDrag) {
  FNavigation->MousePress({ssRight}, 200, 200);
  FNavigation->MouseMove({ssRight}, 230, 200);
  EXPECT_LT(FCamera->AbsolutePosition().X(), -0.1f);
  const float y = FCamera->AbsolutePosition().Y();
  FNavigation->MouseMove({ssRight}, 230, 210);
  EXPECT_GT(FCamera->AbsolutePosition().Y(), y);
}

// Real mouse events on the viewer reach the navigation.
TEST_F(SimpleNavigationTest, FollowsTheViewersMouseEvents) {
  auto send = [&](QEvent::Type AType, QPointF APos, Qt::MouseButton AButton, Qt::MouseButtons AHeldButtons) {
    QMouseEvent e(AType, APos, FViewer.mapToGlobal(APos), AButton, AHeldButtons, Qt::NoModifier);
    QCoreApplication::sendEvent(&FViewer, &e);
  };
  send(QEvent::MouseButtonPress, {50, 50}, Qt::RightButton, Qt::RightButton);
  send(QEvent::MouseMove, {80, 50}, Qt::NoButton, Qt::RightButton);
  ASSERT_EQ(FLog.Calls.size(), 1u);
  EXPECT_EQ(FLog.Calls[0], std::make_tuple(FCustom, TShiftState{ssRight}, 80, 50));
  EXPECT_LT(FCamera->AbsolutePosition().X(), -0.1f);
}

struct TCaptionCase {
  const char* Caption;
  double Fps;
  const char* Expected;
};

class FpsCaptionTest : public ::testing::TestWithParam<TCaptionCase> {};

TEST_P(FpsCaptionTest, ReplacesTheFirstPlaceholder) {
  EXPECT_EQ(FormatFpsCaption(GetParam().Caption, GetParam().Fps), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(Captions, FpsCaptionTest,
                         ::testing::Values(TCaptionCase{"Quillmere (FPS: %FPS)", 59.94, "Quillmere (FPS: 59.9 FPS)"},
                                           TCaptionCase{"Quillmere (FPS: %FPS)", 0, "Quillmere (FPS: 0.0 FPS)"},
                                           TCaptionCase{"%FPS", 1234.56, "1234.6 FPS"},
                                           TCaptionCase{"%FPS and %FPS", 2, "2.0 FPS and %FPS"},
                                           TCaptionCase{"No rate", 60, "No rate"}));

// The caption update writes the form's title and restarts the viewer's frame count.
TEST_F(SimpleNavigationTest, WritesTheCaptionAndRestartsTheFrameCount) {
  QWidget form;
  form.setWindowTitle("Quillmere");
  FNavigation->SetForm(&form);
  FNavigation->SetFormCaption("Quillmere (FPS: %FPS)");
  EXPECT_EQ(FNavigation->CaptionInterval(), 500);
  FViewer.resize(32, 32);
  FViewer.show();
  ASSERT_TRUE(WaitUntil([&] { return FViewer.FrameCount() > 0; }, "the first frame"));
  FNavigation->UpdateCaption();
  EXPECT_EQ(FViewer.FrameCount(), 0);
  const std::string title = form.windowTitle().toStdString();
  EXPECT_EQ(title.rfind("Quillmere (FPS: ", 0), 0u) << title;
  EXPECT_EQ(title.substr(title.size() - 5), " FPS)") << title;

  // The timer does the same.
  FNavigation->SetCaptionInterval(20);
  form.setWindowTitle("Quillmere");
  ASSERT_TRUE(WaitUntil([&] { return form.windowTitle() != "Quillmere"; }, "the timer to write the caption"));
}

// The rate counts the frames drawn: at rest the view draws none and the caption says so; a
// change draws a frame, which the next caption counts.
TEST_F(SimpleNavigationTest, TheCaptionCountsTheFramesDrawn) {
  QWidget form;
  FNavigation->SetForm(&form);
  FNavigation->SetFormCaption("Quillmere (FPS: %FPS)");
  FNavigation->SetCaptionInterval(100000);  // the test writes the caption itself
  FViewer.resize(32, 32);
  FViewer.show();
  ASSERT_TRUE(WaitUntil([&] { return IsExposed(FViewer) && FViewer.FrameCount() > 0; }, "the window to be shown"));
  FNavigation->UpdateCaption();
  RunEventLoopFor(100, "to see that the view at rest draws no frame");
  FNavigation->UpdateCaption();
  EXPECT_EQ(form.windowTitle().toStdString(), "Quillmere (FPS: 0.0 FPS)");
  FViewer.update();
  ASSERT_TRUE(WaitUntil([&] { return FViewer.FrameCount() > 0; }, "a new frame"));
  FNavigation->UpdateCaption();
  EXPECT_NE(form.windowTitle().toStdString(), "Quillmere (FPS: 0.0 FPS)");
}

// A destroyed viewer or form is forgotten.
TEST_F(SimpleNavigationTest, ForgetsADestroyedForm) {
  {
    QWidget form;
    FNavigation->SetForm(&form);
  }
  EXPECT_EQ(FNavigation->Form(), nullptr);
  FNavigation->UpdateCaption();  // nothing to write to
  auto* viewer = new TGLSceneViewer;
  FNavigation->SetGLSceneViewer(viewer);
  delete viewer;
  EXPECT_EQ(FNavigation->GLSceneViewer(), nullptr);
  FNavigation->MouseMove({ssRight}, 5, 5);  // the custom action still runs, nothing else
  EXPECT_EQ(FLog.Calls.size(), 1u);
}

}  // namespace
