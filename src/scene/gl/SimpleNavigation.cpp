/*
 * Connects the navigation to a viewer's mouse signals and a form's destroyed signal through a
 * private QObject receiver, so that disconnecting by receiver, or dropping that object, cuts all
 * of them. A caption timer owned by the same object runs only while both a viewer and a form are
 * set. Each mouse move turns the pointer's change since the last press or move into the actions of
 * the applying combinations.
 */
#include "scene/gl/SimpleNavigation.h"

#include <QObject>
#include <QTimer>
#include <QWidget>
#include <cmath>

#include "platform/Format.h"
#include "platform/TypeInfo.h"
#include "scene/Camera.h"
#include "scene/gl/SceneViewer.h"

QM_IMPLEMENT_ITEM(TGLSimpleNavigationKeyCombination)
QM_IMPLEMENT_CLASS(TGLSimpleNavigationKeyCombinations)
QM_IMPLEMENT_COMPONENT(TGLSimpleNavigation)

void TGLSimpleNavigationKeyCombination::DeclareProperties(TPropertyList&) {}
void TGLSimpleNavigationKeyCombinations::DeclareProperties(TPropertyList&) {}
void TGLSimpleNavigation::DeclareProperties(TPropertyList&) {}

TGLSimpleNavigationKeyCombination* TGLSimpleNavigationKeyCombinations::Items(int AIndex) const {
  // The cast holds because the collection is constructed with this item class.
  return static_cast<TGLSimpleNavigationKeyCombination*>(TOwnedCollection::Items(AIndex));
}

TGLSimpleNavigationKeyCombination* TGLSimpleNavigationKeyCombinations::Add() {
  return static_cast<TGLSimpleNavigationKeyCombination*>(TOwnedCollection::Add());
}

TGLSimpleNavigationKeyCombination* TGLSimpleNavigationKeyCombinations::Add(TShiftState AShiftState, bool AExitOnMatch,
                                                                           TSimpleNavigationAction AAction) {
  TGLSimpleNavigationKeyCombination* k = Add();
  k->SetShiftState(AShiftState);
  k->SetExitOnMatch(AExitOnMatch);
  k->SetAction(AAction);
  return k;
}

// With the default caption and a rate of 59.94 the result is "FPS: 59.9 FPS"; a caption without
// "%FPS" comes back unchanged, and only the first of several is replaced.
std::string FormatFpsCaption(std::string_view AFormCaption, double AFramesPerSecond) {
  std::string s(AFormCaption);
  const size_t at = s.find("%FPS");
  if (at != std::string::npos) s.replace(at, 4, Format("%.*f FPS", {1, AFramesPerSecond}));
  return s;
}

namespace {
constexpr int DefaultCaptionIntervalMs = 500;
}

TGLSimpleNavigation::TGLSimpleNavigation(TComponent* AOwner)
    : TComponent(AOwner),
      FKeyCombinations(new TGLSimpleNavigationKeyCombinations(this)),
      FQtContext(std::make_unique<QObject>()) {
  // The timer is a child of the context and is deleted with it; it is not started here, since
  // UpdateTimer starts it once both a viewer and a form are set.
  FTimer = new QTimer(FQtContext.get());
  FTimer->setInterval(DefaultCaptionIntervalMs);
  QObject::connect(FTimer, &QTimer::timeout, FQtContext.get(), [this] { UpdateCaption(); });
}

TGLSimpleNavigation::~TGLSimpleNavigation() {
  FQtContext.reset();  // no timer or mouse signal reaches a half-destroyed navigation
  FKeyCombinations.reset();
}

void TGLSimpleNavigation::SetGLSceneViewer(TGLSceneViewer* AValue) {
  if (AValue == FViewer) return;
  // Only connections whose receiver is this navigation's context are cut, so other receivers of
  // the old viewer keep theirs.
  if (FViewer) QObject::disconnect(FViewer, nullptr, FQtContext.get(), nullptr);
  FViewer = AValue;
  if (FViewer) {
    QObject* ctx = FQtContext.get();
    QObject::connect(FViewer, &TGLSceneViewer::MouseMoved, ctx,
                     [this](TShiftState AShift, int AX, int AY) { MouseMove(AShift, AX, AY); });
    QObject::connect(FViewer, &TGLSceneViewer::MousePressed, ctx,
                     [this](TShiftState AShift, int AX, int AY) { MousePress(AShift, AX, AY); });
    QObject::connect(FViewer, &QObject::destroyed, ctx, [this] { ViewerDestroyed(); });
  }
  UpdateTimer();
}

void TGLSimpleNavigation::SetForm(QWidget* AValue) {
  if (AValue == FForm) return;
  if (FForm) QObject::disconnect(FForm, nullptr, FQtContext.get(), nullptr);
  FForm = AValue;
  if (FForm) QObject::connect(FForm, &QObject::destroyed, FQtContext.get(), [this] { FormDestroyed(); });
  UpdateTimer();
}

void TGLSimpleNavigation::ViewerDestroyed() {
  FViewer = nullptr;
  UpdateTimer();
}

void TGLSimpleNavigation::FormDestroyed() {
  FForm = nullptr;
  UpdateTimer();
}

int TGLSimpleNavigation::CaptionInterval() const { return FTimer->interval(); }

// Intervals below 1, such as 0 or a negative value, become 1 ms.
void TGLSimpleNavigation::SetCaptionInterval(int AValue) { FTimer->setInterval(AValue > 1 ? AValue : 1); }

void TGLSimpleNavigation::UpdateTimer() {
  const bool run = FForm && FViewer;
  // A running timer is left alone, because starting it again would restart its interval and delay
  // the next caption.
  if (run && !FTimer->isActive()) FTimer->start();
  if (!run) FTimer->stop();
}

void TGLSimpleNavigation::UpdateCaption() {
  if (!FForm || !FViewer) return;
  FForm->setWindowTitle(QString::fromStdString(FormatFpsCaption(FFormCaption, FViewer->FramesPerSecond())));
  FViewer->ResetPerformanceMonitor();
}

void TGLSimpleNavigation::MousePress(TShiftState, int AX, int AY) {
  FOldX = AX;
  FOldY = AY;
}

void TGLSimpleNavigation::MouseMove(TShiftState AShift, int AX, int AY) {
  // A press at (100, 50) followed by a move to (103, 45) gives dx 3 and dy -5; a move with no
  // press before it is measured from the last move, or from (0, 0).
  const int dx = AX - FOldX, dy = AY - FOldY;
  FOldX = AX;
  FOldY = AY;
  // A custom handler may change the list or the camera: both are read afresh each time.
  for (int i = 0; i < FKeyCombinations->Count(); ++i) {
    TGLSimpleNavigationKeyCombination* k = FKeyCombinations->Items(i);
    if (!k->Applies(AShift)) continue;
    // Read before the action, so a custom handler that changes it affects only later moves.
    const bool exit = k->ExitOnMatch();
    TGLCamera* camera = FViewer ? FViewer->Camera() : nullptr;
    switch (k->Action()) {
      case snaCustom:
        k->OnCustomAction()(k, AShift, AX, AY);
        break;
      case snaZoom:
        // With the default speed, dy 10 gives 1.01^10, about 1.105, so the distance grows by about
        // a tenth; dy -10 gives about 0.905.
        if (camera && dy != 0) camera->AdjustDistanceToTarget(std::pow(FZoomSpeed, float(dy)));
        break;
      case snaMoveAroundTarget:
        if (camera && (dx != 0 || dy != 0))
          camera->MoveAroundTarget(FMoveAroundTargetSpeed * float(dy), FMoveAroundTargetSpeed * float(-dx));
        break;
      case snaNone:
        break;
    }
    if (exit) break;
  }
}
