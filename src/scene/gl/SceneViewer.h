#pragma once
// TGLSceneViewer: the widget that shows a scene through a camera.
//
// Every paint walks the camera's scene (CollectRenderList) and draws the result with the
// instanced renderer on the background colour (white by default), with four-sample
// anti-aliasing where the platform offers it. The view redraws when the scene reports a change
// and whenever update() is called; the frame clock (TGLCadencer) asks for one frame after another.
//
// The viewer counts the frames it draws: FramesPerSecond() is the rate since the last
// ResetPerformanceMonitor(). Mouse presses, moves and releases are passed on through the signals
// below, with the shift state and the position in widget pixels; mouse tracking is on, so moves
// without a button held are reported too.
#include <QColor>
#include <QElapsedTimer>
#include <QOpenGLWidget>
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

  // Draw calls of the last frame, and the render list it drew.
  int DrawCallCount() const { return FDrawCalls; }
  const TRenderList& LastRenderList() const { return FList; }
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
  void ComponentRemoved(TComponent* AComponent);
  // Follows the camera's scene: change handler and free notification.
  void WatchScene(TGLScene* AScene);

  TGLCamera* FCamera = nullptr;
  TGLScene* FWatchedScene = nullptr;
  TGLComponentWatch* FWatch = nullptr;  // owned; freed in the destructor
  std::unique_ptr<TGLRenderer> FRenderer;
  TRenderList FList;
  QColor FBackgroundColor = Qt::white;
  int FFrameCount = 0;
  int FDrawCalls = 0;
  int FSamples = -1;
  QElapsedTimer FMonitorClock;
};
