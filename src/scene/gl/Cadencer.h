#pragma once
// TGLCadencer: the frame clock. While enabled it reports progress once per frame the viewer
// displays, on the GUI thread: OnProgress(Sender, deltaTime, newTime) with the seconds since
// the previous progress and the clock's time, then asks the viewer for the next frame. So the
// view redraws continuously, and every frame follows one progress.
//
// Without a viewer the clock ticks by a 16 ms timer instead. The clock's time stands still
// while it is disabled, so the first progress after re-enabling does not count the pause.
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
  void SetOnProgress(const TGLProgressEvent& Value) { FOnProgress = Value; }

  // On by default.
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);

  // The viewer whose frames pace the clock. A destroyed viewer is forgotten.
  TGLSceneViewer* Viewer() const { return FViewer; }
  void SetViewer(TGLSceneViewer* Value);

  // Seconds the clock has run while enabled.
  double CurrentTime() const;

  // One tick: reports progress (when enabled and not already inside a progress report).
  void Progress();

protected:
  ~TGLCadencer() override;

private:
  void FrameSwapped();
  void UpdateTimer();

  TGLProgressEvent FOnProgress;
  bool FEnabled = true;
  bool FInProgress = false;
  TGLSceneViewer* FViewer = nullptr;
  std::unique_ptr<QObject> FQtContext;  // holds the connections and the timer
  QTimer* FTimer = nullptr;
  QElapsedTimer FRunning;  // since the clock last started
  double FStoppedTime = 0;  // the time run before that
  double FLastProgressTime = 0;
};
