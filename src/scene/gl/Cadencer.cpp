#include "scene/gl/Cadencer.h"

#include <QObject>
#include <QTimer>

#include "platform/ScopeGuard.h"
#include "platform/TypeInfo.h"
#include "scene/gl/SceneViewer.h"

QM_IMPLEMENT_COMPONENT(TGLCadencer)

void TGLCadencer::DeclareProperties(TPropertyList&) {}

namespace {
constexpr int TimerIntervalMs = 16;
}

TGLCadencer::TGLCadencer(TComponent* AOwner) : TComponent(AOwner), FQtContext(std::make_unique<QObject>()) {
  FTimer = new QTimer(FQtContext.get());
  FTimer->setInterval(TimerIntervalMs);
  QObject::connect(FTimer, &QTimer::timeout, FQtContext.get(), [this] { Progress(); });
  FRunning.start();
  UpdateTimer();
}

TGLCadencer::~TGLCadencer() = default;  // FQtContext ends the connections and the timer

void TGLCadencer::SetEnabled(bool Value) {
  if (Value == FEnabled) return;
  if (Value) {
    FRunning.restart();
  } else {
    FStoppedTime += FRunning.nsecsElapsed() * 1e-9;
  }
  FEnabled = Value;
  UpdateTimer();
  if (FEnabled && FViewer) FViewer->update();
}

void TGLCadencer::SetViewer(TGLSceneViewer* Value) {
  if (Value == FViewer) return;
  if (FViewer) QObject::disconnect(FViewer, nullptr, FQtContext.get(), nullptr);
  FViewer = Value;
  if (FViewer) {
    QObject::connect(FViewer, &QOpenGLWidget::frameSwapped, FQtContext.get(), [this] { FrameSwapped(); });
    QObject::connect(FViewer, &QObject::destroyed, FQtContext.get(), [this] {
      FViewer = nullptr;
      UpdateTimer();
    });
    if (FEnabled) FViewer->update();
  }
  UpdateTimer();
}

double TGLCadencer::CurrentTime() const {
  return FStoppedTime + (FEnabled ? FRunning.nsecsElapsed() * 1e-9 : 0);
}

void TGLCadencer::Progress() {
  if (!FEnabled || FInProgress) return;
  const double now = CurrentTime();
  const double delta = now - FLastProgressTime;
  FLastProgressTime = now;
  // A handler that runs a nested event loop (a dialog) gets no progress inside its own.
  const auto inProgress = ScopedFlag(FInProgress);
  FOnProgress(this, delta, now);
}

void TGLCadencer::FrameSwapped() {
  // The next frame is asked for first, so that it comes even when a handler raises; it is
  // drawn after this progress, with whatever the handler changed.
  if (FEnabled && FViewer) FViewer->update();
  Progress();
}

void TGLCadencer::UpdateTimer() {
  const bool run = FEnabled && !FViewer;
  if (run && !FTimer->isActive()) FTimer->start();
  if (!run) FTimer->stop();
}
