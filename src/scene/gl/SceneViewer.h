#pragma once
// TGLSceneViewer: the widget that shows a scene through a camera.
//
// A paint draws the camera's scene with the renderer on the background colour (white by
// default), with four-sample anti-aliasing where the platform offers it. The view draws only
// when something changed: its scene reports a change (a rebuild, a moved object or camera), the
// camera or a setting of the viewer is replaced, the widget is resized or exposed, or someone
// calls update(). An unchanged view is not drawn again.
//
// The scene is collected in world space (TSceneRenderWalk) and the camera's view is applied
// while drawing. A frame is collected and drawn in batches of at most about BatchBudget()
// records, so that the view's memory does not grow with the number of shapes a frame draws. Every
// walk is a job of its own (TSteppedFrame, which holds its states and steps), run from a timer
// while it lasts; the viewer keeps at most one, besides the list of the frame last drawn at once
// and the last complete image of a frame drawn in steps:
//   - A frame that fits one batch is drawn at once, as the paint runs, and its instances stay
//     with the renderer: a paint after a change of the camera alone (an orbit, a zoom) draws
//     them again without walking the scene or uploading them.
//   - A larger frame is drawn step after step into an off-screen target with the same samples,
//     the event loop running between the steps, and shown once complete; until then the last
//     complete image is shown. A step draws at most a step's budget (TSteppedFrame::StepBudget;
//     the figures of the steps are TSteppedFrame's), as many records as take about
//     TSteppedFrame::StepMilliseconds, and waits, with the event loop running, until the driver
//     has done all steps but the last, so that the driver never holds the window up. The target
//     is made in a turn of its own, before the first step. A change of the objects (a rebuild, a
//     Step) or of the size starts the frame again; a change of the camera or the background is
//     drawn by the frame that follows the one in progress. Such a frame is walked anew for every
//     view.
//   - A walk goes at once as far as the list has held records before (the budget at most); a
//     frame that walks past that goes on a step's share at a time, the event loop running in
//     between, so that the list's new memory is not all taken in one go. Meanwhile a paint
//     shows the frame last drawn at once under the current view, or the last image drawn in
//     steps. The frame is then drawn at once or in steps as above.
// With no frame in progress, the view shows either its list, drawn at once, or (when it keeps
// one) its image, whose frame the list holds the last batch of.
// The scene is walked again when SceneContentRevision has moved since it was last walked.
//
// The viewer counts the frames it draws: FramesPerSecond() is the rate since the last
// ResetPerformanceMonitor(), 0 while nothing is drawn; a frame drawn in batches counts once,
// when it is shown, and with all the time it took, so that the rate of long frames is theirs.
// Mouse presses, moves and releases are passed on through the signals below, with the shift
// state and the position in widget pixels; mouse tracking is on, so moves without a button held
// are reported too.
#include <QColor>
#include <QElapsedTimer>
#include <QOpenGLWidget>
#include <QSize>
#include <QSurfaceFormat>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "platform/Object.h"
#include "scene/RenderList.h"
#include "scene/gl/Projection.h"
#include "scene/gl/Renderer.h"
#include "scene/gl/ShiftState.h"
#include "scene/gl/SteppedFrame.h"

class QOpenGLFramebufferObject;
class QTimer;
class TComponent;
class TGLCamera;
class TGLScene;
class TGLComponentWatch;

class TGLSceneViewer : public QOpenGLWidget {
  Q_OBJECT

public:
  explicit TGLSceneViewer(QWidget* AParent = nullptr);
  ~TGLSceneViewer() override;

  // The camera the scene is seen through; its scene is the one drawn. A freed camera is
  // forgotten (the view then shows the background only).
  TGLCamera* Camera() const { return FCamera; }
  void SetCamera(TGLCamera* AValue);
  // The scene of the camera, or nullptr.
  TGLScene* Scene() const;

  QColor BackgroundColor() const { return FBackgroundColor; }
  void SetBackgroundColor(const QColor& AValue);

  // The projection of the next frame for the current size and camera.
  TPerspective Perspective() const;
  // Its vertical field of view in degrees.
  double FieldOfView() const { return Perspective().FieldOfView; }

  // Frames drawn since the last ResetPerformanceMonitor(), and their rate per second.
  int FrameCount() const { return FFrameCount; }
  double FramesPerSecond() const;
  // The rate as text: "%.*f FPS" with one decimal, e.g. "59.9 FPS".
  std::string FramesPerSecondText() const;
  void ResetPerformanceMonitor();

  // Draw calls of the last frame shown; the render list last drawn from (in world space): the
  // whole frame drawn at once, or the batch of a frame in steps; while a frame is walked across
  // turns, what it has walked so far. LastDrawnRange: the records of it that the last frame drawn
  // at once (all of them) or the last step drew.
  int DrawCallCount() const { return FDrawCalls; }
  const TRenderList& LastRenderList() const { return FList; }
  const TRenderRange& LastDrawnRange() const;
  // Walks of the scene (one per frame, however many batches), and uploads of their instances
  // (one per step), since the viewer was made.
  int TraversalCount() const { return FTraversals; }
  int UploadCount() const;

  // The format the view draws with: ABase with OpenGL 3.3 core, a 24-bit depth buffer and four
  // samples (a platform without multisampling draws without them).
  static QSurfaceFormat SurfaceFormat(QSurfaceFormat ABase);

  // Records of a frame drawn at once: 1 << 20 records are 52 MiB in the list and as much in the
  // driver, and they hold a Menger sponge of depth 4 (160,000 cubes) or 8 Steps of the default
  // document (327,680 tetrahedra), which so keep their instances for the orbit. A larger frame
  // takes this many in its first batch, and is drawn a step's budget of it at most at a time
  // (TSteppedFrame::StepBudget), each step sized to take about TSteppedFrame::StepMilliseconds,
  // so that the window answers between the steps.
  static constexpr size_t DefaultBatchBudget = size_t{1} << 20;
  // The budget of the frames to come (at least 1); a frame in progress starts again with it.
  size_t BatchBudget() const { return FBatchBudget; }
  void SetBatchBudget(size_t AValue);
  // The frame being walked or drawn across turns of the event loop; nullptr when none is.
  const TSteppedFrame* Frame() const { return FFrame.get(); }
  bool FrameInProgress() const { return FFrame != nullptr; }
  // Whether the timer of the next step of the frame in progress runs: between two steps of a
  // frame in progress; never once the frame is stopped or done.
  bool StepTimerActive() const;

  // Asks for a frame when an object changed since the scene was last walked without its scene
  // hearing of it (a buffer shown through proxies is in no scene). The frame clock calls it
  // after each progress.
  void UpdateIfContentChanged();
  // Anti-aliasing samples per pixel of the last frame (0 when the platform gave none; -1 before
  // the first frame).
  int Samples() const { return FSamples; }

signals:
  void MousePressed(TShiftState AShift, int AX, int AY);
  void MouseMoved(TShiftState AShift, int AX, int AY);
  void MouseReleased(TShiftState AShift, int AX, int AY);

protected:
  void initializeGL() override;
  void resizeGL(int AWidth, int AHeight) override;
  void paintGL() override;
  void mousePressEvent(QMouseEvent* AEvent) override;
  void mouseMoveEvent(QMouseEvent* AEvent) override;
  void mouseReleaseEvent(QMouseEvent* AEvent) override;

private:
  // The last complete image of a frame drawn in steps.
  struct TImage {
    std::unique_ptr<QOpenGLFramebufferObject> Target;  // nullptr: none is kept
    TFrameView View;
    qint64 StartedAt = 0;  // nanoseconds on FMonitorClock: when its frame began
    int DrawCalls = 0;
    bool Shown = false;  // it has been shown, and counted as a frame
  };

  void ReleaseGL();
  TFrameView CurrentView() const;
  // The camera's view matrix, the identity without a camera.
  TMatrix ViewMatrix() const;
  static bool SameView(const TFrameView& ALeft, const TFrameView& ARight);
  // Walks the scene again, from its first batch, when it has to be drawn anew for this paint.
  void CollectIfNeeded(TGLScene* AScene);
  // Starts a frame's job, with the context current (in a paint).
  void BeginFrame(TGLScene& AScene);
  // The timer's: the job's next step, unless the objects changed under it.
  void AdvanceFrame();
  // After the job's Start or Advance: the next step is timed, or what the job leaves is taken
  // and the job dropped (true).
  bool FrameStepped(std::optional<int> ANextStepMs);
  // Drops the job in progress, if any; its list no longer holds a frame.
  void StopFrame();
  // Gives up the images of frames drawn in steps.
  void DropImages();
  // Draws FList into the widget's framebuffer: a frame that fits one batch.
  void DrawAtOnce();
  // While a frame is walked: the frame last drawn at once under the current view, while the
  // renderer holds it, or the last image drawn in steps.
  void DrawHeldFrame();
  // Shows the last complete image of a frame drawn in steps, on the background.
  void PresentImage();
  void ComponentRemoved(TComponent* AComponent);
  // The scene or the camera changed: a frame is asked for.
  void WatchedChanged() { update(); }
  // Follows the camera's scene: change handler and free notification.
  void WatchScene(TGLScene* AScene);

  TGLCamera* FCamera = nullptr;
  TGLScene* FWatchedScene = nullptr;
  TOwnedPtr<TGLComponentWatch> FWatch;
  std::unique_ptr<TGLRenderer> FRenderer;
  // The list of the frame last walked: whole when drawn at once; for a frame in steps, its batch.
  TRenderList FList;
  TGLScene* FListScene = nullptr;  // the scene FList was walked from, nullptr: none, or not all of it
  uint64_t FListContentRevision = 0;
  size_t FListHeld = 0;          // the most records FList has held
  uint64_t FAtOnceRevision = 0;  // FList's revision when it was last drawn at once
  TRenderRange FLastRange;       // what the last frame drawn at once, or the last step of one in steps, drew
  size_t FBatchBudget = DefaultBatchBudget;
  size_t FStepRoom = 0;                   // the room of the next frame's first step
  std::unique_ptr<TSteppedFrame> FFrame;  // the frame in progress
  QTimer* FStepTimer = nullptr;           // a child: FFrame's next step, once the event loop has run
  TImage FImage;
  // The target of the image before FImage, for the next frame in steps to draw into again.
  std::unique_ptr<QOpenGLFramebufferObject> FSpareTarget;
  int FTraversals = 0;
  QColor FBackgroundColor = Qt::white;
  int FFrameCount = 0;
  int FDrawCalls = 0;
  int FSamples = -1;
  QElapsedTimer FMonitorClock;  // runs from the viewer's making
  qint64 FMonitorStart = 0;     // nanoseconds on FMonitorClock: the last reset
};
