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
#include "scene/gl/ComponentWatch.h"
#include "scene/gl/Renderer.h"

namespace {

double Distance(const TVector& AFrom, const TVector& ATo) {
  const double dx = double(AFrom.X()) - ATo.X(), dy = double(AFrom.Y()) - ATo.Y(), dz = double(AFrom.Z()) - ATo.Z();
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

}  // namespace

TGLSceneViewer::TGLSceneViewer(QWidget* AParent)
    : QOpenGLWidget(AParent), FWatch(new TGLComponentWatch(nullptr)), FRenderer(std::make_unique<TGLRenderer>()) {
  setFormat(SurfaceFormat(format()));
  setMouseTracking(true);

  FWatch->OnFreed = TComponentEvent(this, &TGLSceneViewer::ComponentRemoved);
  FWatch->OnChanged = TEvent<>(this, &TGLSceneViewer::WatchedChanged);
  FStepTimer = new QTimer(this);
  FStepTimer->setSingleShot(true);
  connect(FStepTimer, &QTimer::timeout, this, &TGLSceneViewer::AdvanceFrame);
  FStepRoom = TSteppedFrame::FirstStepRoom(FBatchBudget);
  FMonitorClock.start();
}

TGLSceneViewer::~TGLSceneViewer() {
  // The job and the images go first, with the context current.
  ReleaseGL();
  // The base destroys the context after this object's members are gone.
  if (context()) disconnect(context(), nullptr, this, nullptr);
  // The watch ends its references before it goes, ahead of the members that would outlive it.
  WatchScene(nullptr);
  if (FCamera) FWatch->RemoveReference(FCamera);
  FWatch.reset();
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
    FWatchedScene->RemoveChangeHandler(TNotifyEvent(FWatch.get(), &TGLComponentWatch::Changed));
    FWatch->RemoveReference(FWatchedScene);
  }
  FWatchedScene = AScene;
  if (FWatchedScene) {
    FWatch->AddReference(FWatchedScene);
    FWatchedScene->AddChangeHandler(TNotifyEvent(FWatch.get(), &TGLComponentWatch::Changed));
  }
}

void TGLSceneViewer::ComponentRemoved(TComponent* AComponent) {
  if (AComponent == FWatchedScene) {
    FWatchedScene->RemoveChangeHandler(TNotifyEvent(FWatch.get(), &TGLComponentWatch::Changed));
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
  if (FImage.Target) FListScene = nullptr;  // the list holds the last batch of the image's frame
  DropImages();
  doneCurrent();
}

void TGLSceneViewer::resizeGL(int, int) {
  FSamples = -1;  // the widget's framebuffer is made anew
}

const TRenderRange& TGLSceneViewer::LastDrawnRange() const {
  return FFrame && FFrame->State() == TFrameState::fsDrawing ? FFrame->LastRange() : FLastRange;
}

int TGLSceneViewer::UploadCount() const { return FRenderer->UploadCount(); }

bool TGLSceneViewer::StepTimerActive() const { return FStepTimer && FStepTimer->isActive(); }

void TGLSceneViewer::UpdateIfContentChanged() {
  if (FListScene && FListContentRevision != SceneContentRevision()) update();
}

void TGLSceneViewer::SetBatchBudget(size_t AValue) {
  StopFrame();
  FBatchBudget = std::max<size_t>(AValue, 1);
  FStepRoom = TSteppedFrame::FirstStepRoom(FBatchBudget);
  FListScene = nullptr;  // walked again with it
  update();
}

TFrameView TGLSceneViewer::CurrentView() const {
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
    DropImages();
    return;
  }
  if (AScene != FListScene || FListContentRevision != SceneContentRevision()) {
    BeginFrame(*AScene);
    return;
  }
  // A frame larger than a batch: started again for a new size, drawn anew for a new view.
  const TFrameView view = CurrentView();
  const bool stale = FFrame ? FFrame->View().Size != view.Size : FImage.Target && !SameView(FImage.View, view);
  if (stale) BeginFrame(*AScene);
}

void TGLSceneViewer::BeginFrame(TGLScene& AScene) {
  StopFrame();
  FListScene = &AScene;
  FListContentRevision = SceneContentRevision();
  ++FTraversals;
  FFrame = std::make_unique<TSteppedFrame>(*this, FList, *FRenderer, FBatchBudget, FStepRoom, FSamples,
                                           std::move(FSpareTarget), FMonitorClock.nsecsElapsed());
  // A frame that ends here is drawn by this paint.
  FrameStepped(FFrame->Start(AScene, FListHeld, CurrentView()));
}

void TGLSceneViewer::AdvanceFrame() {
  if (!FFrame) return;
  TGLScene* scene = FCamera ? Scene() : nullptr;
  if (scene != FListScene || FListContentRevision != SceneContentRevision()) {
    // The objects changed under the frame: the paint starts it again.
    StopFrame();
    update();
    return;
  }
  if (FrameStepped(FFrame->Advance(CurrentView()))) update();  // a paint shows what the frame left
}

bool TGLSceneViewer::FrameStepped(std::optional<int> ANextStepMs) {
  FListHeld = std::max(FListHeld, FList.InstanceCount());
  FStepRoom = FFrame->StepRoom();
  if (ANextStepMs) {
    FStepTimer->start(*ANextStepMs);
    return false;
  }
  if (FFrame->State() == TFrameState::fsComplete) {
    FLastRange = FFrame->LastRange();
    FSpareTarget = std::move(FImage.Target);
    FImage = {FFrame->TakeTarget(), FFrame->View(), FFrame->StartedAt(), FFrame->DrawCalls(), false};
  } else {
    // The list holds the whole frame, which a paint draws at once.
    FSpareTarget = FFrame->TakeTarget();
    DropImages();
  }
  FFrame.reset();
  return true;
}

void TGLSceneViewer::StopFrame() {
  if (FStepTimer) FStepTimer->stop();
  if (!FFrame) return;
  FStepRoom = FFrame->StepRoom();
  if (std::unique_ptr<QOpenGLFramebufferObject> target = FFrame->TakeTarget()) FSpareTarget = std::move(target);
  FFrame.reset();
  FListScene = nullptr;  // the list holds part of a frame
}

void TGLSceneViewer::DropImages() {
  if (!FImage.Target && !FSpareTarget) return;
  // Their targets are freed with the context current (outside a paint it is made so).
  const bool current = QOpenGLContext::currentContext() == context();
  if (!current) makeCurrent();
  FImage = {};
  FSpareTarget.reset();
  if (!current) doneCurrent();
}

void TGLSceneViewer::DrawHeldFrame() {
  if (FAtOnceRevision == 0 || FRenderer->UploadedRevision() != FAtOnceRevision) {
    PresentImage();
    return;
  }
  ClearFramebuffer(FBackgroundColor);
  FRenderer->RenderUploaded(ViewMatrix(), Perspective().Matrix);
}

void TGLSceneViewer::paintGL() {
  QOpenGLFunctions* gl = context()->functions();
  if (FSamples < 0) gl->glGetIntegerv(GL_SAMPLES, &FSamples);
  TGLScene* scene = Scene();
  WatchScene(scene);  // the camera may have moved to another scene
  CollectIfNeeded(FCamera ? scene : nullptr);
  if (FFrame && FFrame->State() == TFrameState::fsWalking) DrawHeldFrame();
  else if (FFrame || FImage.Target) PresentImage();
  else DrawAtOnce();
}

void TGLSceneViewer::DrawAtOnce() {
  ClearFramebuffer(FBackgroundColor);
  FRenderer->Render(FList, ViewMatrix(), Perspective().Matrix);
  FAtOnceRevision = FList.Revision;
  FLastRange = TRenderRange::Whole(FList);
  FDrawCalls = FRenderer->DrawCallCount();
  ++FFrameCount;
}

void TGLSceneViewer::PresentImage() {
  auto* gl = context()->extraFunctions();
  ClearFramebuffer(FBackgroundColor);
  const QSize pixels = size() * devicePixelRatio();
  // Sample for sample: the sizes must agree (after a resize the image waits for the new frame).
  if (FImage.Target && FImage.Target->size() == pixels) {
    const int w = pixels.width(), h = pixels.height();
    gl->glBindFramebuffer(GL_READ_FRAMEBUFFER, FImage.Target->handle());
    gl->glBindFramebuffer(GL_DRAW_FRAMEBUFFER, defaultFramebufferObject());
    gl->glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    gl->glBindFramebuffer(GL_FRAMEBUFFER, defaultFramebufferObject());
  }
  if (!FImage.Target || FImage.Shown) return;
  FImage.Shown = true;
  FDrawCalls = FImage.DrawCalls;
  ++FFrameCount;
  // The rate counts the whole time the frame took, also before the monitor was last reset.
  FMonitorStart = std::min<qint64>(FMonitorStart, FImage.StartedAt);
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
