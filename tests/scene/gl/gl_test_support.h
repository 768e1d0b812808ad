#pragma once
// An offscreen OpenGL 3.3 core context with a framebuffer to render into and read back.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <functional>
#include <memory>

#include "scene/RenderList.h"

class TOffscreenGL {
public:
  TOffscreenGL(int Width, int Height) {
    QSurfaceFormat f;
    f.setVersion(3, 3);
    f.setProfile(QSurfaceFormat::CoreProfile);
    f.setDepthBufferSize(24);
    FContext.setFormat(f);
    FOk = FContext.create();
    FSurface.setFormat(FContext.format());
    FSurface.create();
    FOk = FOk && FContext.makeCurrent(&FSurface);
    if (!FOk) return;
    QOpenGLFramebufferObjectFormat ff;
    ff.setAttachment(QOpenGLFramebufferObject::Depth);
    FFbo = std::make_unique<QOpenGLFramebufferObject>(Width, Height, ff);
    FOk = FFbo->isValid();
  }
  ~TOffscreenGL() {
    if (FContext.isValid()) FContext.makeCurrent(&FSurface);
    FFbo.reset();
  }
  bool Ok() const { return FOk; }
  // Binds the framebuffer and clears it to white.
  void BeginFrame() {
    FFbo->bind();
    QOpenGLFunctions* f = FContext.functions();
    f->glViewport(0, 0, FFbo->width(), FFbo->height());
    f->glClearColor(1, 1, 1, 1);
    f->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  QImage Image() const { return FFbo->toImage(); }

private:
  QOpenGLContext FContext;
  QOffscreenSurface FSurface;
  std::unique_ptr<QOpenGLFramebufferObject> FFbo;
  bool FOk = false;
};

// An instance placed by the scale (sx, sy, sz) and then the translation (tx, ty, tz).
inline TShapeInstance PlacedInstance(float sx, float sy, float sz, float tx, float ty, float tz, uint32_t Rgba) {
  TShapeInstance s{};
  s.M[0][0] = sx;
  s.M[1][1] = sy;
  s.M[2][2] = sz;
  s.M[3][0] = tx;
  s.M[3][1] = ty;
  s.M[3][2] = tz;
  s.Rgba = Rgba;
  return s;
}

// The regular tetrahedron of edge 1 (the unit cone scaled and lifted), centred at (x, y, z).
inline TShapeInstance Tetrahedron(float x, float y, float z, uint32_t Rgba, float MirrorX = 1) {
  return PlacedInstance(0.57735026f * MirrorX, 0.81649661f, 0.57735026f, x, y + 0.20412415f, z, Rgba);
}

inline bool IsWhite(QRgb c) { return qRed(c) > 250 && qGreen(c) > 250 && qBlue(c) > 250; }
// Dominant in one channel: that channel clearly above the two others.
inline bool IsDominant(int Channel, int Other1, int Other2) {
  return Channel > 60 && Channel > 2 * Other1 + 20 && Channel > 2 * Other2 + 20;
}
inline bool IsRedDominant(QRgb c) { return IsDominant(qRed(c), qGreen(c), qBlue(c)); }
inline bool IsGreenDominant(QRgb c) { return IsDominant(qGreen(c), qRed(c), qBlue(c)); }
inline bool IsBlueDominant(QRgb c) { return IsDominant(qBlue(c), qRed(c), qGreen(c)); }

// Runs the event loop until Done() holds or Ms milliseconds have passed; returns Done().
inline bool WaitFor(const std::function<bool()>& Done, int Ms = 3000) {
  QElapsedTimer t;
  t.start();
  while (!Done() && t.elapsed() < Ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  return Done();
}

// The same, one pass of the event loop at a time: for a state that lasts a few passes only.
inline bool WaitForEachPass(const std::function<bool()>& Done, int Ms = 3000) {
  QElapsedTimer t;
  t.start();
  while (!Done() && t.elapsed() < Ms) QCoreApplication::processEvents(QEventLoop::AllEvents);
  return Done();
}
