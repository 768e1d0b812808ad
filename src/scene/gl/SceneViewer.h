#pragma once
// TGLSceneViewer: the widget that shows a scene through a camera.
//
// A paint draws the camera's scene with the renderer on the background colour (white by
// default), with four-sample anti-aliasing where the platform offers it. The view draws only
// when something changed: its scene reports a change (a rebuild, a moved object or camera), the
// camera or a setting of the viewer is replaced, the widget is resized or exposed, or someone
// calls update(). An unchanged view is not drawn again.
//
// The scene is collected in world space (CollectSceneRenderList) and the camera's view is
// applied while drawing, so a paint after a change of the camera alone (an orbit, a zoom)
// draws the instances collected before, without walking the scene or uploading them again. The
// scene is walked again when SceneContentRevision has moved since it was last walked.
//
// The viewer counts the frames it draws: FramesPerSecond() is the rate since the last
// ResetPerformanceMonitor(), 0 while nothing is drawn. Mouse presses, moves and releases are passed on through the signals
// below, with the shift state and the position in widget pixels; mouse tracking is on, so moves
// without a button held are reported too.
#include <QColor>
#include <QElapsedTimer>
#include <QOpenGLWidget>
#include <cstdint>
#include <functional>
#include <memory>

#include "scene/RenderList.h"
#include "scene/gl/Projection.h"
#include "scene/gl/ShiftState.h"

class TComponent;
class TGLCamera;
class TGLScene;
class TGLRenderer;
class TGLComponentWatch;

class TGLSceneViewer : public QOpenGLWidget {
  Q_OBJECT

public:
  explicit TGLSceneViewer(QWidget* Parent = nullptr);
  ~TGLSceneViewer() override;

  // The camera the scene is seen through; its scene is the one drawn. A freed camera is
  // forgotten (the view then shows the background only).
  TGLCamera* Camera() const { return FCamera; }
  void SetCamera(TGLCamera* Value);
  // The scene of the camera, or nullptr.
  TGLScene* Scene() const;

  QColor BackgroundColor() const { return FBackgroundColor; }
  void SetBackgroundColor(const QColor& Value);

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

  // Draw calls of the last frame, and the render list it drew (in world space).
  int DrawCallCount() const { return FDrawCalls; }
  const TRenderList& LastRenderList() const { return FList; }
  // Walks of the scene, and uploads of their instances, since the viewer was made.
  int TraversalCount() const { return FTraversals; }
  int UploadCount() const;

  // Asks for a frame when an object changed since the scene was last walked without its scene
  // hearing of it (a buffer shown through proxies is in no scene). The frame clock calls it
  // after each progress.
  void UpdateIfContentChanged();
  // Anti-aliasing samples per pixel of the last frame (0 when the platform gave none; -1 before
  // the first frame).
  int Samples() const { return FSamples; }

signals:
  void MousePressed(TShiftState Shift, int X, int Y);
  void MouseMoved(TShiftState Shift, int X, int Y);
  void MouseReleased(TShiftState Shift, int X, int Y);

protected:
  void initializeGL() override;
  void resizeGL(int Width, int Height) override;
  void paintGL() override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;

private:
  void ReleaseGL();
  // Walks the scene again when its objects may have changed since the last walk.
  void CollectIfChanged(TGLScene* AScene);
  void ComponentRemoved(TComponent* AComponent);
  // Follows the camera's scene: change handler and free notification.
  void WatchScene(TGLScene* AScene);

  TGLCamera* FCamera = nullptr;
  TGLScene* FWatchedScene = nullptr;
  TGLComponentWatch* FWatch = nullptr;  // owned; freed in the destructor
  std::unique_ptr<TGLRenderer> FRenderer;
  TRenderList FList;
  TGLScene* FListScene = nullptr;  // the scene FList was collected from, nullptr: none
  uint64_t FListContentRevision = 0;
  int FTraversals = 0;
  QColor FBackgroundColor = Qt::white;
  int FFrameCount = 0;
  int FDrawCalls = 0;
  int FSamples = -1;
  QElapsedTimer FMonitorClock;
};
