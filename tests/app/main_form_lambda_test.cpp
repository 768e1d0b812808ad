// Lambda, animation, the scene layout, panning, Init and Step of the main window.
#include <QTreeWidget>
#include <cmath>
#include <limits>

#include <QTest>
#include "document/DocumentFile.h"
#include "engine/IFS.h"
#include "engine/LimitProxy.h"
#include "engine/SceneBuffer.h"
#include "engine/VVariableFractal.h"
#include "main_form_fixture.h"
#include "platform/Format.h"
#include "scene/Camera.h"
#include "scene/LightSource.h"
#include "scene/Scene.h"
#include "scene/SceneObjects.h"
#include "widgets/TITrackBar.h"

namespace {

// One top-level scene object: a short kind label and its position.
struct TPlaced {
  std::string Kind;
  float X, Y, Z;
};

// Lists the scene root's direct children in order. The casts are tried light, proxy, then dummy
// cube, so the first match names the kind; anything else is named by its class name.
std::vector<TPlaced> SceneContent(TMainForm* AForm) {
  std::vector<TPlaced> out;
  TGLSceneRootObject* root = AForm->GLScene()->Objects();
  for (int i = 0; i < root->Count(); ++i) {
    TGLBaseSceneObject* o = root->Children(i);
    std::string kind = dynamic_cast<TGLLightSource*>(o)        ? "light"
                       : dynamic_cast<TGLLimitProxyObject*>(o) ? "proxy"
                       : dynamic_cast<TGLDummyCube*>(o)        ? "target"
                                                               : o->ClassName();
    TVector p = o->Position();
    out.push_back({kind, p.X(), p.Y(), p.Z()});
  }
  return out;
}

int CountOf(const std::vector<TPlaced>& AContent, const std::string& AKind) {
  int n = 0;
  for (const auto& c : AContent) n += c.Kind == AKind;
  return n;
}

}  // namespace

// Out-of-range values are clamped to 0 or 1 and NaN becomes 0; 0.25 passes unchanged.
TEST_F(MainFormTest, LambdaIsClampedToTheUnitInterval) {
  TMainForm* form = Start();
  struct Case {
    float In, Out;
  };
  for (Case c :
       {Case{-0.5f, 0.0f}, Case{1.7f, 1.0f}, Case{std::numeric_limits<float>::quiet_NaN(), 0.0f}, Case{0.25f, 0.25f}}) {
    // Reset to 0.5 first so each case starts from the same value, not from the previous case's
    // result.
    form->SetLambda(0.5f);
    form->SetLambda(c.In);
    EXPECT_EQ(form->Lambda(), c.Out) << c.In;
  }
}

TEST_F(MainFormTest, LambdaIntRoundsTwentiethsToNearestEven) {
  TMainForm* form = Start();
  struct Case {
    float Lambda;
    int Int;
  };
  for (Case c : {Case{1.0f, 20}, Case{0.5f, 10}, Case{0.125f, 2}, Case{0.375f, 8}, Case{0.0f, 0}}) {
    form->SetLambda(c.Lambda);
    EXPECT_EQ(form->GetLambdaInt(), c.Int) << c.Lambda;
    EXPECT_EQ(form->LambdaTrackBar()->value(), c.Int) << "the track bar is reloaded";
  }
  form->SetLambdaInt(7);
  EXPECT_EQ(form->Lambda(), 0.35f);
}

TEST_F(MainFormTest, SettingTheSameLambdaDoesNothing) {
  TMainForm* form = Start();
  TDebugCapture debug;
  // A new window already holds lambda 1, so this call changes nothing and logs no debug line.
  form->SetLambda(1.0f);
  EXPECT_TRUE(debug.Lines().empty());
  // A real change logs exactly one line with the new value and the two flags.
  form->SetLambda(0.5f);
  ASSERT_EQ(debug.Lines().size(), 1u);
  EXPECT_EQ(debug.Lines()[0],
            Format("FLambda = %f; FUpdatingVVF = False; FFVariableFractal.Initialized = False", {0.5}));
}

// With animation on, a frame-clock tick raises lambda and renders the fractal once it reaches 1. A
// tick at 1, or with animation off, leaves lambda alone.
TEST_F(MainFormTest, FrameClockRaisesLambdaAndRendersAtOne) {
  TMainForm* form = Start();
  form->InitAction()->trigger();
  form->StepAction()->trigger();
  form->SetLambda(0.9f);
  TDebugCapture debug;
  // From 0.9 this tick ends at the cap 1 and renders iteration 0 at that value exactly once.
  form->GLCadencerProgress(nullptr, 0.3, 0.0);
  EXPECT_EQ(form->Lambda(), 1.0f);
  EXPECT_EQ(debug.CountOf(Format("MixedSierpinski: Render(AIteration = 0, lambda: %f)", {1.0})), 1);
  debug.Clear();
  form->GLCadencerProgress(nullptr, 0.3, 0.3);
  EXPECT_TRUE(debug.Lines().empty());
  form->SetAnimate(false);
  form->SetLambda(0.5f);
  form->GLCadencerProgress(nullptr, 0.3, 0.6);
  EXPECT_EQ(form->Lambda(), 0.5f);
}

// Five buffers give five proxies at x = 0..4. The target and the camera sit over the middle, at x
// = (5 - 1) / 2 = 2.
TEST_F(MainFormTest, InitShowsTheInitialBuffersInARowAndResetsTheCamera) {
  TMainForm* form = Start();
  form->InitAction()->trigger();
  auto content = SceneContent(form);
  ASSERT_EQ(content.size(), 7u);  // light, five proxies, target
  EXPECT_EQ(content[0].Kind, "light");
  EXPECT_EQ(content[0].X, 2);
  EXPECT_EQ(content[0].Y, 5);
  EXPECT_EQ(content[0].Z, 1);
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(content[1 + i].Kind, "proxy");
    EXPECT_EQ(content[1 + i].X, static_cast<float>(i));
  }
  EXPECT_EQ(content[6].Kind, "target");
  EXPECT_EQ(content[6].X, 2);
  EXPECT_EQ(form->GLCamera()->TargetObject(), form->GLScene()->Objects()->Children(6));
  TVector cam = form->GLCamera()->Position();
  EXPECT_EQ(cam.X(), 2);
  EXPECT_EQ(cam.Y(), 6);
  EXPECT_EQ(cam.Z(), 8);
  EXPECT_EQ(form->GLCamera()->SceneScale(), 5);
}

// After three steps with buffer distance 2, each of the five buffers shows its current state and
// three earlier inputs. That gives 5 × 4 = 20 proxies, spaced 2 apart in x.
TEST_F(MainFormTest, StickyLayoutsPlaceEveryEarlierState) {
  TMainForm* form = Start();
  form->SetAnimate(false);
  form->InitAction()->trigger();
  for (int i = 0; i < 3; ++i) form->StepAction()->trigger();
  ASSERT_EQ(form->CurrentFractal()->IterationCount(), 3);
  form->SetBufferDistance(2);

  form->SetStickyMode(smMove);
  auto moved = SceneContent(form);
  ASSERT_EQ(CountOf(moved, "proxy"), 20);
  // For each buffer: the current state at z = 0, then the inputs of iterations 0, 1, 2 at z = 3, 2, 1.
  size_t k = 1;
  for (int i = 0; i < 5; ++i) {
    const float zs[4] = {0, 3, 2, 1};
    for (float z : zs) {
      ASSERT_EQ(moved[k].Kind, "proxy");
      EXPECT_EQ(moved[k].X, 2.0f * static_cast<float>(i));
      EXPECT_EQ(moved[k].Y, 0);
      EXPECT_EQ(moved[k].Z, z);
      ++k;
    }
  }
  EXPECT_EQ(moved.back().Kind, "target");
  EXPECT_EQ(moved.back().X, 2);  // (V-1)/2 whatever the buffer distance

  // Identity mode keeps all 20 proxies but puts every one of them at z = 0.
  form->SetStickyMode(smIdentity);
  auto identity = SceneContent(form);
  ASSERT_EQ(CountOf(identity, "proxy"), 20);
  for (const auto& c : identity)
    if (c.Kind == "proxy") {
      EXPECT_EQ(c.Z, 0);
    }

  // Without sticky states only the five buffers remain, and distance 0 stacks them all at x = 0.
  form->SetStickyMode(smNone);
  EXPECT_EQ(CountOf(SceneContent(form), "proxy"), 5);
  form->SetBufferDistance(0);
  for (const auto& c : SceneContent(form))
    if (c.Kind == "proxy") {
      EXPECT_EQ(c.X, 0);
    }
}

// No buffers leaves only the light and the target, whose x follows the same (V - 1) / 2 rule: (0 -
// 1) / 2 = -0.5.
TEST_F(MainFormTest, FractalWithoutBuffersShowsTheLightAndTheTargetOnly) {
  TMainForm* form = Start();
  form->CurrentFractal()->SetBufferCount(0);
  form->InitAction()->trigger();
  auto content = SceneContent(form);
  ASSERT_EQ(content.size(), 2u);
  EXPECT_EQ(content[1].Kind, "target");
  EXPECT_EQ(content[1].X, -0.5f);
}

// A left drag moves the scene root. Going from (100, 100) to (110, 95) shifts x by +0.02 and y by
// +0.01, so upward mouse motion raises y.
TEST_F(MainFormTest, LeftDragPansTheSceneRoot) {
  TMainForm* form = Start();
  // With no button held, this call gives the reference point for the drag.
  form->NavigationCustomAction(nullptr, TShiftState{}, 100, 100);
  form->NavigationCustomAction(nullptr, TShiftState{ssLeft}, 110, 95);
  TVector p = form->GLScene()->Objects()->Position();
  EXPECT_FLOAT_EQ(p.X(), 0.02f);
  EXPECT_FLOAT_EQ(p.Y(), 0.01f);
  EXPECT_EQ(p.Z(), 0);
  // With both buttons held, the root does not move.
  form->NavigationCustomAction(nullptr, TShiftState{ssLeft, ssRight}, 200, 200);
  EXPECT_FLOAT_EQ(form->GLScene()->Objects()->Position().X(), 0.02f);
  // The pan outlasts a rebuild with a camera reset.
  form->InitAction()->trigger();
  EXPECT_FLOAT_EQ(form->GLScene()->Objects()->Position().X(), 0.02f);
}

// The first Step initialises with zero iterations and only the second one iterates. With animation
// on, lambda then restarts at 0.
TEST_F(MainFormTest, StepBeforeInitInitialises) {
  TMainForm* form = Start();
  form->StepAction()->trigger();
  EXPECT_TRUE(form->CurrentFractal()->Initialized());
  EXPECT_EQ(form->CurrentFractal()->IterationCount(), 0);
  form->StepAction()->trigger();
  EXPECT_EQ(form->CurrentFractal()->IterationCount(), 1);
  EXPECT_EQ(form->Lambda(), 0.0f);  // animated: the new iteration starts at the identity
}

// A Step taken at lambda 0.4 first renders the old iteration at 1, then iterates, then renders the
// new iteration at 0.
TEST_F(MainFormTest, StepCompletesAPendingMorphFirst) {
  TMainForm* form = Start();
  form->InitAction()->trigger();
  form->StepAction()->trigger();
  form->SetLambda(0.4f);
  TDebugCapture debug;
  form->StepAction()->trigger();
  const auto& lines = debug.Lines();
  const auto render =
      std::find(lines.begin(), lines.end(), Format("MixedSierpinski: Render(AIteration = 0, lambda: %f)", {1.0}));
  const auto iterate = std::find(lines.begin(), lines.end(), "MixedSierpinski: Iterate(doRender: False)");
  ASSERT_NE(render, lines.end());
  ASSERT_NE(iterate, lines.end());
  EXPECT_LT(render, iterate);
  EXPECT_EQ(debug.CountOf(Format("MixedSierpinski: Render(AIteration = 1, lambda: %f)", {0.0})), 1);

  // At lambda 1 nothing is completed before the iteration.
  form->SetLambda(1.0f);
  debug.Clear();
  form->StepAction()->trigger();
  EXPECT_EQ(debug.CountOf(Format("MixedSierpinski: Render(AIteration = 1, lambda: %f)", {1.0})), 0);
}

// With animation off, a Step leaves lambda at 1 and renders iteration 0 at that value once.
TEST_F(MainFormTest, StepWithoutAnimationRendersAtOne) {
  TMainForm* form = Start();
  form->SetAnimate(false);
  form->InitAction()->trigger();
  TDebugCapture debug;
  form->StepAction()->trigger();
  EXPECT_EQ(form->Lambda(), 1.0f);
  EXPECT_EQ(debug.CountOf(Format("MixedSierpinski: Render(AIteration = 0, lambda: %f)", {1.0})), 1);
}

// Without a buffer factory, Init fails. The error naming the fractal reaches the handler once, and
// UpdatingVVF is back to false.
TEST_F(MainFormTest, FailingInitReachesTheHandlerAndClearsTheUpdatingFlag) {
  TMainForm* form = Start();
  form->CurrentFractal()->SetBufferFactory(nullptr);
  form->InitAction()->trigger();
  ASSERT_EQ(FErrors.size(), 1u);
  EXPECT_NE(FErrors[0].find("MixedSierpinski"), std::string::npos);
  EXPECT_FALSE(form->UpdatingVVF());
}
