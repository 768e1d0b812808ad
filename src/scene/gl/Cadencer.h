#pragma once
// TGLCadencer: the frame clock. While enabled it reports progress on the GUI thread:
// OnProgress(Sender, deltaTime, newTime) with the seconds since the previous progress and the
// clock's time.
//
// Progress comes after every frame its viewer displays, so a scene that changes on every
// progress (an animation) is drawn frame after frame; and, when no frame has come for 16 ms
// (nothing changed, so the viewer drew nothing), from a timer. The clock itself never asks for
// a frame: an unchanged scene is not drawn again, and a clock at rest only wakes for its timer.
// While the viewer draws a frame in batches the clock waits: it reports again once the frame is
// shown, so that an animation does not start the frame again on every tick. Without a viewer
// the timer alone paces it. The clock's time stands still while it is disabled, so the first
// progress after re-enabling does not count the pause.
#include <QElapsedTimer>
#include <memory>

#include "platform/Component.h"
#include "platform/Methods.h"

class QObject;
class QTimer;
class TGLSceneViewer;

using TGLProgressEvent = TEvent<TObject*, double, double>;

class TGLCadencer : public TComponent {
  QM_CLASS(TGLCadencer, TComponent)

  explicit TGLCadencer(TComponent* AOwner);

  const TGLProgressEvent& OnProgress() const { return FOnProgress; }
  void SetOnProgress(const TGLProgressEvent& AValue) { FOnProgress = AValue; }

  // On by default.
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool AValue);

  // The viewer whose frames pace the clock. A destroyed viewer is forgotten.
  TGLSceneViewer* Viewer() const { return FViewer; }
  void SetViewer(TGLSceneViewer* AValue);

  // Seconds the clock has run while enabled.
  double CurrentTime() const;

  // One tick: reports progress (when enabled and not already inside a progress report), then
  // lets the viewer redraw if what it shows changed without telling its scene.
  void Progress();

  // The longest wait between two progress reports while no frame is drawn.
  static constexpr int TimerIntervalMs = 16;

protected:
  ~TGLCadencer() override;

private:
  void UpdateTimer();
  // The viewer's destroyed signal.
  void ViewerDestroyed();

  TGLProgressEvent FOnProgress;
  bool FEnabled = true;
  bool FInProgress = false;
  TGLSceneViewer* FViewer = nullptr;
  std::unique_ptr<QObject> FQtContext;  // holds the connections and the timer
  QTimer* FTimer = nullptr;
  QElapsedTimer FRunning;   // since the clock last started
  double FStoppedTime = 0;  // the time run before that
  double FLastProgressTime = 0;
};
