#include "scene/gl/Cadencer.h"

#include <QObject>
#include <QTimer>

#include "platform/ScopeGuard.h"
#include "platform/TypeInfo.h"
#include "scene/gl/SceneViewer.h"

QM_IMPLEMENT_COMPONENT(TGLCadencer)

void TGLCadencer::DeclareProperties(TPropertyList&) {}

TGLCadencer::TGLCadencer(TComponent* AOwner) : TComponent(AOwner), FQtContext(std::make_unique<QObject>()) {
  FTimer = new QTimer(FQtContext.get());
  FTimer->setInterval(TimerIntervalMs);
  FTimer->setTimerType(Qt::PreciseTimer);
  QObject::connect(FTimer, &QTimer::timeout, FQtContext.get(), [this] { Progress(); });
  FRunning.start();
  UpdateTimer();
}

TGLCadencer::~TGLCadencer() = default;  // FQtContext ends the connections and the timer

void TGLCadencer::SetEnabled(bool AValue) {
  if (AValue == FEnabled) return;
  if (AValue) {
    FRunning.restart();
  } else {
    FStoppedTime += static_cast<double>(FRunning.nsecsElapsed()) * 1e-9;
  }
  FEnabled = AValue;
  UpdateTimer();
}

void TGLCadencer::SetViewer(TGLSceneViewer* AValue) {
  if (AValue == FViewer) return;
  if (FViewer) QObject::disconnect(FViewer, nullptr, FQtContext.get(), nullptr);
  FViewer = AValue;
  if (FViewer) {
    QObject::connect(FViewer, &QOpenGLWidget::frameSwapped, FQtContext.get(), [this] { Progress(); });
    QObject::connect(FViewer, &QObject::destroyed, FQtContext.get(), [this] { ViewerDestroyed(); });
  }
}

void TGLCadencer::ViewerDestroyed() { FViewer = nullptr; }

double TGLCadencer::CurrentTime() const {
  return FStoppedTime + (FEnabled ? static_cast<double>(FRunning.nsecsElapsed()) * 1e-9 : 0);
}

void TGLCadencer::Progress() {
  if (!FEnabled || FInProgress) return;
  // A frame drawn in batches is waited for: a change now would start it again, and again.
  if (FViewer && FViewer->FrameInProgress()) return;
  // The timer waits its full interval from this progress on, so while frames come it never fires.
  FTimer->start();
  const double now = CurrentTime();
  const double delta = now - FLastProgressTime;
  FLastProgressTime = now;
  {
    // A handler that runs a nested event loop (a dialog) gets no progress inside its own.
    const auto inProgress = ScopedFlag(FInProgress);
    FOnProgress(this, delta, now);
  }
  if (FViewer) FViewer->UpdateIfContentChanged();
}

void TGLCadencer::UpdateTimer() {
  if (FEnabled && !FTimer->isActive()) FTimer->start();
  if (!FEnabled) FTimer->stop();
}
