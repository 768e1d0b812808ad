#include "scene/gl/SceneViewer.h"

#include <QMouseEvent>
#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QOpenGLFramebufferObject>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/Format.h"
#include "scene/Camera.h"
#include "scene/Scene.h"
#include "scene/Traversal.h"
#include "scene/gl/ComponentWatch.h"
#include "scene/gl/Renderer.h"

namespace {

// How often a step that waits for the driver to finish the steps before the last looks again.
constexpr int StepPollMs = 2;

double Distance(const TVector& AFrom, const TVector& ATo) {
  const double dx = double(AFrom.X()) - ATo.X(), dy = double(AFrom.Y()) - ATo.Y(), dz = double(AFrom.Z()) - ATo.Z();
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

}  // namespace

TGLSceneViewer::TGLSceneViewer(QWidget* AParent) : QOpenGLWidget(AParent), FRenderer(std::make_unique<TGLRenderer>()) {
  setFormat(SurfaceFormat(format()));
  setMouseTracking(true);

  FWatch = new TGLComponentWatch(nullptr);
  FWatch->OnFreed = TComponentEvent(this, &TGLSceneViewer::ComponentRemoved);
  FWatch->OnChanged = TEvent<>(this, &TGLSceneViewer::WatchedChanged);
  FStepTimer = new QTimer(this);
  FStepTimer->setSingleShot(true);
  connect(FStepTimer, &QTimer::timeout, this, &TGLSceneViewer::DrawNextStep);
  FStepRoom = FirstStepRoom();
  FMonitorClock.start();
}

TGLSceneViewer::~TGLSceneViewer() {
  ReleaseGL();
  // The base destroys the context after this object's members are gone.
  if (context()) disconnect(context(), nullptr, this, nullptr);
  WatchScene(nullptr);
  if (FCamera) FWatch->RemoveReference(FCamera);
  FreeAndNil(FWatch);
}

QSurfaceFormat TGLSceneViewer::SurfaceFormat(QSurfaceFormat ABase) {
  ABase.setVersion(3, 3);
  ABase.setProfile(QSurfaceFormat::CoreProfile);
  ABase.setDepthBufferSize(24);
  ABase.setSamples(4);
  return ABase;
}

void TGLSceneViewer::SetCamera(TGLCamera* AValue) {
  if (AValue == FCamera) return;
  FWatch->RemoveReference(FCamera);
  FCamera = AValue;
  FListScene = nullptr;
  FWatch->AddReference(FCamera);
  WatchScene(Scene());
  update();
}

TGLScene* TGLSceneViewer::Scene() const { return FCamera ? FCamera->Scene() : nullptr; }

void TGLSceneViewer::WatchScene(TGLScene* AScene) {
  if (AScene == FWatchedScene) return;
  if (FWatchedScene) {
    FWatchedScene->RemoveChangeHandler(TNotifyEvent(FWatch, &TGLComponentWatch::Changed));
    FWatch->RemoveReference(FWatchedScene);
  }
  FWatchedScene = AScene;
  if (FWatchedScene) {
    FWatch->AddReference(FWatchedScene);
    FWatchedScene->AddChangeHandler(TNotifyEvent(FWatch, &TGLComponentWatch::Changed));
  }
}

void TGLSceneViewer::ComponentRemoved(TComponent* AComponent) {
  if (AComponent == FWatchedScene) {
    FWatchedScene->RemoveChangeHandler(TNotifyEvent(FWatch, &TGLComponentWatch::Changed));
    FWatchedScene = nullptr;
  }
  if (AComponent == FCamera) FCamera = nullptr;
  FListScene = nullptr;
  StopFrame();
  update();
}

void TGLSceneViewer::SetBackgroundColor(const QColor& AValue) {
  if (AValue == FBackgroundColor) return;
  FBackgroundColor = AValue;
  update();
}

TPerspective TGLSceneViewer::Perspective() const {
  TLens lens;
  if (FCamera) {
    lens.FocalLength = FCamera->FocalLength();
    lens.SceneScale = FCamera->SceneScale();
    lens.DepthOfView = FCamera->DepthOfView();
    lens.NearPlaneBias = FCamera->NearPlaneBias();
    if (TGLBaseSceneObject* target = FCamera->TargetObject())
      lens.TargetDistance = static_cast<float>(Distance(FCamera->AbsolutePosition(), target->AbsolutePosition()));
  }
  return ComputePerspective(lens, width(), height());
}

double TGLSceneViewer::FramesPerSecond() const {
  const double seconds = double(FMonitorClock.nsecsElapsed() - FMonitorStart) * 1e-9;
  return seconds > 0 ? FFrameCount / seconds : 0;
}

std::string TGLSceneViewer::FramesPerSecondText() const { return Format("%.*f FPS", {1, FramesPerSecond()}); }

void TGLSceneViewer::ResetPerformanceMonitor() {
  FFrameCount = 0;
  FMonitorStart = FMonitorClock.nsecsElapsed();
}

void TGLSceneViewer::initializeGL() {
  // The renderer's objects live in this context; it may be replaced (the widget moved to
  // another window), so they are released when it goes.
  connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, &TGLSceneViewer::ReleaseGL, Qt::UniqueConnection);
  FRenderer->Initialize();
}

void TGLSceneViewer::ReleaseGL() {
  StopFrame();
  if (!FRenderer || !FRenderer->IsInitialized() || !context()) return;
  makeCurrent();
  FRenderer->Release();
  FTarget.reset();
  FImage.reset();
  FHasImage = FImageNew = false;
  doneCurrent();
}

void TGLSceneViewer::resizeGL(int, int) {
  FSamples = -1;  // the widget's framebuffer is made anew
}

int TGLSceneViewer::UploadCount() const { return FRenderer->UploadCount(); }

void TGLSceneViewer::UpdateIfContentChanged() {
  if (FListScene && FListContentRevision != SceneContentRevision()) update();
}

void TGLSceneViewer::SetBatchBudget(size_t AValue) {
  FBatchBudget = std::max<size_t>(AValue, 1);
  FStepRoom = FirstStepRoom();
  FListScene = nullptr;  // walked again with it
  StopFrame();
  update();
}

TGLSceneViewer::TFrameView TGLSceneViewer::CurrentView() const {
  return {ViewMatrix(), Perspective().Matrix, FBackgroundColor, size() * devicePixelRatio()};
}

TMatrix TGLSceneViewer::ViewMatrix() const { return FCamera ? FCamera->ViewMatrix() : IdentityHmgMatrix; }

namespace {

// Bit for bit: the same bits draw the same image (a NaN equals itself, -0 and 0 differ).
bool SameBits(const TMatrix& ALeft, const TMatrix& ARight) {
  return std::memcmp(&ALeft, &ARight, sizeof(TMatrix)) == 0;  // NOLINT(bugprone-suspicious-memory-comparison)
}

}  // namespace

bool TGLSceneViewer::SameView(const TFrameView& ALeft, const TFrameView& ARight) {
  return SameBits(ALeft.View, ARight.View) && SameBits(ALeft.Projection, ARight.Projection) &&
         ALeft.Background == ARight.Background && ALeft.Size == ARight.Size;
}

void TGLSceneViewer::CollectIfNeeded(TGLScene* AScene) {
  if (!AScene) {
    StopFrame();
    if (FListScene || FList.InstanceCount() > 0 || FList.HasLight) FList.Clear();
    FListScene = nullptr;
    FListComplete = true;
    return;
  }
  if (AScene != FListScene || FListContentRevision != SceneContentRevision()) {
    BeginFrame(*AScene);
    return;
  }
  if (FListComplete) return;
  // A frame larger than a batch: drawn anew for a new view, started again for a new size.
  const TFrameView view = CurrentView();
  const bool stale = FrameInProgress() ? FFrameView.Size != view.Size : !(FHasImage && SameView(FImageView, view));
  if (stale) BeginFrame(*AScene);
}

void TGLSceneViewer::BeginFrame(TGLScene& AScene) {
  StopFrame();
  FListScene = &AScene;
  FListContentRevision = SceneContentRevision();
  ++FTraversals;
  FFrameStart = FMonitorClock.nsecsElapsed();
  FWalk.Start(AScene);
  // The list's room is taken once, so that growing it copies nothing. What it has held before is
  // walked at once; into memory it has not held, the walk goes on a step's share at a time, with
  // the event loop running in between.
  for (TShapeInstances& v : FList.Instances) v.reserve(FBatchBudget + StepBudget());
  FListComplete = FWalk.CollectNext(FList, std::clamp(FListHeld, StepBudget(), FBatchBudget));
  FListHeld = std::max(FListHeld, FList.InstanceCount());
  if (FListComplete) return;
  if (FList.InstanceCount() >= FBatchBudget) {
    StartBatchedFrame();
    return;
  }
  FCollecting = true;
  FFrameView = CurrentView();
  FStepTimer->start(0);
}

void TGLSceneViewer::CollectNextStep() {
  const bool ended = FWalk.CollectMore(FList, std::min(FList.InstanceCount() + StepBudget(), FBatchBudget));
  FListHeld = std::max(FListHeld, FList.InstanceCount());
  if (ended) {
    FCollecting = false;
    FListComplete = true;
    update();
  } else if (FList.InstanceCount() < FBatchBudget) {
    FStepTimer->start(0);
  } else {
    FCollecting = false;
    makeCurrent();
    StartBatchedFrame();
    doneCurrent();
  }
}

void TGLSceneViewer::DrawHeldFrame() {
  if (!FHeldAtOnce) {
    PresentImage();
    return;
  }
  ClearTo(FBackgroundColor);
  FRenderer->RenderUploaded(ViewMatrix(), Perspective().Matrix);
}

void TGLSceneViewer::ClearTo(const QColor& AColor) {
  QOpenGLFunctions* gl = context()->functions();
  gl->glClearColor(AColor.redF(), AColor.greenF(), AColor.blueF(), 1);
  gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void TGLSceneViewer::paintGL() {
  QOpenGLFunctions* gl = context()->functions();
  if (FSamples < 0) gl->glGetIntegerv(GL_SAMPLES, &FSamples);
  TGLScene* scene = Scene();
  WatchScene(scene);  // the camera may have moved to another scene
  CollectIfNeeded(FCamera ? scene : nullptr);
  if (FListComplete) DrawAtOnce();
  else if (FCollecting) DrawHeldFrame();
  else PresentImage();
}

void TGLSceneViewer::DrawAtOnce() {
  // The off-screen targets serve frames larger than a batch only.
  FTarget.reset();
  FImage.reset();
  FHasImage = FImageNew = false;
  ClearTo(FBackgroundColor);
  FRenderer->Render(FList, ViewMatrix(), Perspective().Matrix);
  FLastDrawn = &FList;
  FHeldAtOnce = true;
  FDrawCalls = FRenderer->DrawCallCount();
  ++FFrameCount;
}

// The target has the widget framebuffer's samples and formats, so that the frame's samples are
// the ones a paint would draw, and the complete image is copied to the widget sample for sample.
// It is made and cleared in a turn of its own; the steps follow.
void TGLSceneViewer::StartBatchedFrame() {
  FFrameView = CurrentView();
  FFrameDrawCalls = 0;
  if (!FTarget || FTarget->size() != FFrameView.Size) {
    QOpenGLFramebufferObjectFormat format;
    format.setAttachment(QOpenGLFramebufferObject::CombinedDepthStencil);
    format.setSamples(std::max(FSamples, 0));
    FTarget = std::make_unique<QOpenGLFramebufferObject>(FFrameView.Size, format);
  }
  FStepping = true;
  FSlicing = true;
  FHeldAtOnce = false;  // the steps are uploaded in turn
  FWalkEnded = false;
  std::fill(std::begin(FDrawnUpTo), std::end(FDrawnUpTo), size_t{0});
  for (TShapeInstances& v : FStep.Instances) v.reserve(StepBudget());
  QOpenGLFunctions* gl = context()->functions();
  FTarget->bind();
  ClearTo(FFrameView.Background);
  gl->glFlush();
  gl->glBindFramebuffer(GL_FRAMEBUFFER, defaultFramebufferObject());
  FStepTimer->start(0);
}

size_t TGLSceneViewer::StepBudget() const { return std::max<size_t>(FBatchBudget / FollowingBatchShare, 1); }

size_t TGLSceneViewer::FirstStepRoom() const { return std::max<size_t>(StepBudget() / FirstStepShare, 1); }

size_t TGLSceneViewer::NextStepRoom(size_t ARoom, size_t ARecords, double AMilliseconds, size_t AStepBudget) {
  if (2 * ARecords < ARoom) return ARoom;  // the tail of a batch: its time says little
  if (AMilliseconds > StepMilliseconds)
    return std::clamp(size_t(double(ARecords) * StepMilliseconds / AMilliseconds), size_t{1}, ARoom);
  if (2 * AMilliseconds >= StepMilliseconds) return ARoom;
  return std::min(ARoom + std::min(ARoom, std::max<size_t>(AStepBudget / 8, 1)), AStepBudget);
}

bool TGLSceneViewer::ListDrawn() const {
  for (int k = 0; k < ShapeKindCount; ++k)
    if (FDrawnUpTo[k] < FList.Instances[k].size()) return false;
  return true;
}

const TRenderList& TGLSceneViewer::NextStep() {
  size_t room = FStepRoom;
  // A later batch is walked a step's size (give or take the records of one object): drawn whole.
  if (!FSlicing) {
    for (int k = 0; k < ShapeKindCount; ++k) FDrawnUpTo[k] = FList.Instances[k].size();
    return FList;
  }
  FStep.Clear();
  FStep.HasLight = FList.HasLight;
  std::copy(std::begin(FList.LightPosition), std::end(FList.LightPosition), FStep.LightPosition);
  for (int k = 0; k < ShapeKindCount && room > 0; ++k) {
    const TShapeInstances& from = FList.Instances[k];
    const size_t first = FDrawnUpTo[k], n = std::min(room, from.size() - first);
    const auto begin = from.begin() + static_cast<std::ptrdiff_t>(first);
    FStep.Instances[k].assign(begin, begin + static_cast<std::ptrdiff_t>(n));
    FDrawnUpTo[k] += n;
    room -= n;
  }
  return FStep;
}

void TGLSceneViewer::DrawStepIntoTarget() {
  QOpenGLFunctions* gl = context()->functions();
  FTarget->bind();
  gl->glViewport(0, 0, FFrameView.Size.width(), FFrameView.Size.height());
  const TRenderList& step = NextStep();
  FRenderer->Render(step, FFrameView.View, FFrameView.Projection);
  FLastDrawn = &step;
  FFrameDrawCalls += FRenderer->DrawCallCount();
  // The driver starts on the step while the event loop runs.
  gl->glFlush();
  gl->glBindFramebuffer(GL_FRAMEBUFFER, defaultFramebufferObject());
}

void TGLSceneViewer::DrawNextStep() {
  if (!FrameInProgress()) return;
  TGLScene* scene = FCamera ? Scene() : nullptr;
  if (scene != FListScene || FListContentRevision != SceneContentRevision()) {
    // The objects changed under the frame: the paint starts it again.
    StopFrame();
    update();
    return;
  }
  if (FCollecting) {
    CollectNextStep();
    return;
  }
  makeCurrent();
  if (!FRenderer->EarlierDrawingDone()) {
    // The driver is still on the step before the last: the next one would wait for it in the
    // driver, with the event loop stopped. One step is drawn while the next is uploaded.
    doneCurrent();
    FStepTimer->start(StepPollMs);
    return;
  }
  const qint64 start = FMonitorClock.nsecsElapsed();
  if (ListDrawn()) {
    FWalkEnded = FWalk.CollectNext(FList, FStepRoom);
    FListHeld = std::max(FListHeld, FList.InstanceCount());
    FSlicing = false;
    std::fill(std::begin(FDrawnUpTo), std::end(FDrawnUpTo), size_t{0});
  }
  DrawStepIntoTarget();
  doneCurrent();
  FStepRoom = NextStepRoom(FStepRoom, FLastDrawn->InstanceCount(), double(FMonitorClock.nsecsElapsed() - start) * 1e-6,
                           StepBudget());
  if (!FWalkEnded || !ListDrawn()) {
    FStepTimer->start(0);
    return;
  }
  FStepping = false;
  std::swap(FTarget, FImage);
  FImageView = FFrameView;
  FImageStart = FFrameStart;
  FHasImage = FImageNew = true;
  update();
}

void TGLSceneViewer::StopFrame() {
  FWalk.Stop();
  FStepping = FCollecting = false;
  if (FStepTimer) FStepTimer->stop();
}

void TGLSceneViewer::PresentImage() {
  auto* gl = context()->extraFunctions();
  ClearTo(FBackgroundColor);
  const QSize pixels = size() * devicePixelRatio();
  // Sample for sample: the sizes must agree (after a resize the image waits for the new frame).
  if (FHasImage && FImage->size() == pixels) {
    const int w = pixels.width(), h = pixels.height();
    gl->glBindFramebuffer(GL_READ_FRAMEBUFFER, FImage->handle());
    gl->glBindFramebuffer(GL_DRAW_FRAMEBUFFER, defaultFramebufferObject());
    gl->glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    gl->glBindFramebuffer(GL_FRAMEBUFFER, defaultFramebufferObject());
  }
  if (!FImageNew) return;
  FImageNew = false;
  FDrawCalls = FFrameDrawCalls;
  ++FFrameCount;
  // The rate counts the whole time the frame took, also before the monitor was last reset.
  FMonitorStart = std::min(FMonitorStart, FImageStart);
}

void TGLSceneViewer::mousePressEvent(QMouseEvent* AEvent) {
  const QPoint p = AEvent->position().toPoint();
  emit MousePressed(ShiftStateFromQt(AEvent->buttons(), AEvent->modifiers()), p.x(), p.y());
}

void TGLSceneViewer::mouseMoveEvent(QMouseEvent* AEvent) {
  const QPoint p = AEvent->position().toPoint();
  emit MouseMoved(ShiftStateFromQt(AEvent->buttons(), AEvent->modifiers()), p.x(), p.y());
}

void TGLSceneViewer::mouseReleaseEvent(QMouseEvent* AEvent) {
  const QPoint p = AEvent->position().toPoint();
  emit MouseReleased(ShiftStateFromQt(AEvent->buttons(), AEvent->modifiers()), p.x(), p.y());
}
