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
// records, so that the view's memory does not grow with the number of shapes a frame draws:
//   - A frame that fits one batch is drawn at once, as the paint runs, and its instances stay
//     with the renderer: a paint after a change of the camera alone (an orbit, a zoom) draws
//     them again without walking the scene or uploading them.
//   - A larger frame is drawn step after step into an off-screen target with the same samples,
//     the event loop running between the steps, and shown once complete; until then the last
//     complete image is shown. A step draws at most a sixteenth of the budget: the first batch
//     walked is drawn in several steps, and every batch after it is walked that small. How many
//     records a step draws follows the time the steps before took (NextStepRoom), and a step waits,
//     with the event loop running, until the driver has done all steps but the last, so that the
//     driver never holds the window up. The target is made in a turn of its own, before the first
//     step. A change of the objects (a rebuild, a Step) or of the size starts the frame again; a
//     change of the camera or the background is drawn by the frame that follows the one in
//     progress. Such a frame is walked anew for every view.
//   - A walk goes at once as far as the list has held records before (the budget at most); a
//     frame that walks past that goes on a step's share at a time, the event loop running in
//     between, so that the list's new memory is not all taken in one go. Meanwhile a paint
//     shows the frame last drawn at once under the current view, or the last image drawn in
//     steps. The frame is then drawn at once or in steps as above.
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

#include "scene/RenderList.h"
#include "scene/Traversal.h"
#include "scene/gl/Projection.h"
#include "scene/gl/ShiftState.h"

class QOpenGLFramebufferObject;
class QTimer;
class TComponent;
class TGLCamera;
class TGLScene;
class TGLRenderer;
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

  // Draw calls of the last frame shown, and the render list last drawn (in world space): the
  // whole frame, or the last step of one that did not fit a batch; while a frame is walked
  // across turns, what it has walked so far.
  int DrawCallCount() const { return FDrawCalls; }
  const TRenderList& LastRenderList() const { return *FLastDrawn; }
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
  // takes this many in its first batch, and is drawn at most a sixteenth of it at a time: about
  // 10 ms of drawing on a software rasteriser, so that the window answers between the steps.
  static constexpr size_t DefaultBatchBudget = size_t{1} << 20;
  static constexpr size_t FollowingBatchShare = 16;
  // The budget of the frames to come (at least 1); a frame in progress starts again with it.
  size_t BatchBudget() const { return FBatchBudget; }
  void SetBatchBudget(size_t AValue);
  // Whether a frame is being walked or drawn across turns of the event loop.
  bool FrameInProgress() const { return FCollecting || FStepping; }

  // The room of the steps of a frame drawn in steps. A viewer's first step, and the first after
  // SetBatchBudget, has room for a sixteenth of a step's budget; each step after one of ARecords
  // records that had room for ARoom and took AMilliseconds, its walk included, has the room
  // NextStepRoom gives. A step that filled at least half its room is followed by one of as many
  // records as would have taken StepMilliseconds at its rate when it took longer; by one with more
  // room when it took less than half of that: twice as much while that is small, else an eighth of
  // AStepBudget more, up to AStepBudget. The room grows slowly because records beyond those of the
  // last step may need memory that the driver has not used yet, and such a step takes several times
  // as long. A step that filled less than half its room leaves the room as it was.
  static constexpr double StepMilliseconds = 40;
  static constexpr size_t FirstStepShare = 16;
  static size_t NextStepRoom(size_t ARoom, size_t ARecords, double AMilliseconds, size_t AStepBudget);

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
  // What a frame is drawn for besides the objects.
  struct TFrameView {
    TMatrix View;
    TMatrix Projection;
    QColor Background;
    QSize Size;  // in device pixels
  };

  void ReleaseGL();
  // Clears the bound framebuffer's colour to AColor (opaque) and its depth.
  void ClearTo(const QColor& AColor);
  TFrameView CurrentView() const;
  // The camera's view matrix, the identity without a camera.
  TMatrix ViewMatrix() const;
  static bool SameView(const TFrameView& ALeft, const TFrameView& ARight);
  // Walks the scene again, from its first batch, when it has to be drawn anew for this paint.
  void CollectIfNeeded(TGLScene* AScene);
  void BeginFrame(TGLScene& AScene);
  // Draws FList into the widget's framebuffer: a frame that fits one batch.
  void DrawAtOnce();
  // A frame in batches, with the context current.
  // Walks the next step's share of a frame that outgrew the list; draws it at once when the walk
  // ends within the budget, in steps when it reaches the budget.
  void CollectNextStep();
  // While such a frame is walked: the frame last drawn at once under the current view, or the
  // last image drawn in steps.
  void DrawHeldFrame();
  void StartBatchedFrame();
  // The records one step draws at most, at least 1, and the room of a viewer's first step.
  size_t StepBudget() const;
  size_t FirstStepRoom() const;
  // The next step's records: FList itself for a later batch, drawn in one step, else the first
  // batch's next records (of each kind in turn, in order) copied into FStep.
  const TRenderList& NextStep();
  bool ListDrawn() const;
  void DrawStepIntoTarget();
  void DrawNextStep();
  void StopFrame();
  // Shows the last complete image of a frame drawn in batches, on the background.
  void PresentImage();
  void ComponentRemoved(TComponent* AComponent);
  // The scene or the camera changed: a frame is asked for.
  void WatchedChanged() { update(); }
  // Follows the camera's scene: change handler and free notification.
  void WatchScene(TGLScene* AScene);

  TGLCamera* FCamera = nullptr;
  TGLScene* FWatchedScene = nullptr;
  TGLComponentWatch* FWatch = nullptr;  // owned; freed in the destructor
  std::unique_ptr<TGLRenderer> FRenderer;
  TRenderList FList;
  TGLScene* FListScene = nullptr;  // the scene FList was collected from, nullptr: none
  uint64_t FListContentRevision = 0;
  bool FListComplete = true;  // FList holds the whole frame
  TSceneRenderWalk FWalk;     // in progress while a frame is drawn in batches
  size_t FBatchBudget = DefaultBatchBudget;
  // A frame larger than a batch: FList's records before FDrawnUpTo (per kind) are drawn; FStep
  // holds the last step's when they were copied out of FList.
  bool FCollecting = false;  // a frame that outgrew the list is walked, a step's share a turn
  size_t FListHeld = 0;      // the most records FList has held
  size_t FStepRoom = 0;      // the records of the next step
  bool FHeldAtOnce = false;  // the renderer holds the upload of the frame last drawn at once
  bool FStepping = false;
  bool FSlicing = false;    // FList holds the first batch, drawn a step's share at a time
  bool FWalkEnded = false;  // FList holds the frame's last batch
  size_t FDrawnUpTo[ShapeKindCount] = {};
  TRenderList FStep;
  const TRenderList* FLastDrawn = &FList;
  QTimer* FStepTimer = nullptr;  // a child: the next step, once the event loop has run
  // The frame in progress is drawn into FTarget; FImage holds the last complete one.
  std::unique_ptr<QOpenGLFramebufferObject> FTarget, FImage;
  TFrameView FFrameView, FImageView;
  bool FHasImage = false;
  bool FImageNew = false;  // not shown yet
  int FFrameDrawCalls = 0;
  int FTraversals = 0;
  QColor FBackgroundColor = Qt::white;
  int FFrameCount = 0;
  int FDrawCalls = 0;
  int FSamples = -1;
  QElapsedTimer FMonitorClock;              // runs from the viewer's making
  qint64 FMonitorStart = 0;                 // nanoseconds on FMonitorClock: the last reset
  qint64 FFrameStart = 0, FImageStart = 0;  // when the frame in progress, and FImage's, began
};
