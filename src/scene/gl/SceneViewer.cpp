#include "scene/gl/SceneViewer.h"

#include <QMouseEvent>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QSurfaceFormat>
#include <cmath>

#include "platform/Format.h"
#include "scene/Camera.h"
#include "scene/Scene.h"
#include "scene/Traversal.h"
#include "scene/gl/ComponentWatch.h"
#include "scene/gl/HeapTuning.h"
#include "scene/gl/Renderer.h"

namespace {

double Distance(const TVector& a, const TVector& b) {
  const double dx = double(a.X()) - b.X(), dy = double(a.Y()) - b.Y(), dz = double(a.Z()) - b.Z();
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

}  // namespace

TGLSceneViewer::TGLSceneViewer(QWidget* Parent) : QOpenGLWidget(Parent), FRenderer(std::make_unique<TGLRenderer>()) {
  KeepHeapForFrames();
  QSurfaceFormat f = format();
  f.setVersion(3, 3);
  f.setProfile(QSurfaceFormat::CoreProfile);
  f.setDepthBufferSize(24);
  // Four-sample anti-aliasing; a platform without multisampling draws without it.
  f.setSamples(4);
  setFormat(f);
  setMouseTracking(true);

  FWatch = new TGLComponentWatch(nullptr);
  FWatch->OnFreed = [this](TComponent* c) { ComponentRemoved(c); };
  FWatch->OnChanged = [this] { update(); };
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

void TGLSceneViewer::SetCamera(TGLCamera* Value) {
  if (Value == FCamera) return;
  FWatch->RemoveReference(FCamera);
  FCamera = Value;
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
  update();
}

void TGLSceneViewer::SetBackgroundColor(const QColor& Value) {
  if (Value == FBackgroundColor) return;
  FBackgroundColor = Value;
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
  const double seconds = FMonitorClock.nsecsElapsed() * 1e-9;
  return seconds > 0 ? FFrameCount / seconds : 0;
}

std::string TGLSceneViewer::FramesPerSecondText() const { return Format("%.*f FPS", {1, FramesPerSecond()}); }

void TGLSceneViewer::ResetPerformanceMonitor() {
  FFrameCount = 0;
  FMonitorClock.restart();
}

void TGLSceneViewer::initializeGL() {
  // The renderer's objects live in this context; it may be replaced (the widget moved to
  // another window), so they are released when it goes.
  connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, &TGLSceneViewer::ReleaseGL, Qt::UniqueConnection);
  FRenderer->Initialize();
}

void TGLSceneViewer::ReleaseGL() {
  if (!FRenderer || !FRenderer->IsInitialized() || !context()) return;
  makeCurrent();
  FRenderer->Release();
  doneCurrent();
}

void TGLSceneViewer::resizeGL(int, int) {
  FSamples = -1;  // the widget's framebuffer is made anew
}

int TGLSceneViewer::UploadCount() const { return FRenderer->UploadCount(); }

void TGLSceneViewer::UpdateIfContentChanged() {
  if (FListScene && FListContentRevision != SceneContentRevision()) update();
}

void TGLSceneViewer::CollectIfChanged(TGLScene* AScene) {
  if (!AScene) {
    if (FListScene || FList.InstanceCount() > 0 || FList.HasLight) FList.Clear();
    FListScene = nullptr;
    return;
  }
  if (AScene == FListScene && FListContentRevision == SceneContentRevision()) return;
  CollectSceneRenderList(*AScene, FList);
  FListScene = AScene;
  FListContentRevision = SceneContentRevision();
  ++FTraversals;
}

void TGLSceneViewer::paintGL() {
  QOpenGLFunctions* gl = context()->functions();
  if (FSamples < 0) gl->glGetIntegerv(GL_SAMPLES, &FSamples);
  gl->glClearColor(FBackgroundColor.redF(), FBackgroundColor.greenF(), FBackgroundColor.blueF(), 1);
  gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  TGLScene* scene = Scene();
  WatchScene(scene);  // the camera may have moved to another scene
  CollectIfChanged(FCamera ? scene : nullptr);
  FRenderer->Render(FList, FCamera ? FCamera->ViewMatrix() : IdentityHmgMatrix, Perspective().Matrix);
  FDrawCalls = FRenderer->DrawCallCount();
  ++FFrameCount;
}

void TGLSceneViewer::mousePressEvent(QMouseEvent* Event) {
  const QPoint p = Event->position().toPoint();
  emit MousePressed(ShiftStateFromQt(Event->buttons(), Event->modifiers()), p.x(), p.y());
}

void TGLSceneViewer::mouseMoveEvent(QMouseEvent* Event) {
  const QPoint p = Event->position().toPoint();
  emit MouseMoved(ShiftStateFromQt(Event->buttons(), Event->modifiers()), p.x(), p.y());
}

void TGLSceneViewer::mouseReleaseEvent(QMouseEvent* Event) {
  const QPoint p = Event->position().toPoint();
  emit MouseReleased(ShiftStateFromQt(Event->buttons(), Event->modifiers()), p.x(), p.y());
}
