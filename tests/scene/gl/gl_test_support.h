#pragma once
// An offscreen OpenGL 3.3 core context with a framebuffer to render into and read back.
#include <QImage>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QWidget>
#include <QWindow>
#include <cmath>
#include <memory>

#include "scene/RenderList.h"
#include "scene/VectorGeometry.h"

class TOffscreenGL {
public:
  TOffscreenGL(int AWidth, int AHeight) {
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
    FFbo = std::make_unique<QOpenGLFramebufferObject>(AWidth, AHeight, ff);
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

// An instance placed by the scale (AScaleX, AScaleY, AScaleZ) and then the translation (AOffsetX, AOffsetY, AOffsetZ).
inline TShapeInstance PlacedInstance(float AScaleX, float AScaleY, float AScaleZ, float AOffsetX, float AOffsetY,
                                     float AOffsetZ, uint32_t ARgba) {
  TShapeInstance s{};
  s.M[0][0] = AScaleX;
  s.M[1][1] = AScaleY;
  s.M[2][2] = AScaleZ;
  s.M[3][0] = AOffsetX;
  s.M[3][1] = AOffsetY;
  s.M[3][2] = AOffsetZ;
  s.Rgba = ARgba;
  return s;
}

// The regular tetrahedron of edge 1 (the unit cone scaled and lifted), centred at (AX, AY, AZ).
inline TShapeInstance Tetrahedron(float AX, float AY, float AZ, uint32_t ARgba, float AMirrorX = 1) {
  return PlacedInstance(0.57735026f * AMirrorX, 0.81649661f, 0.57735026f, AX, AY + 0.20412415f, AZ, ARgba);
}

// The placement of cube AIndex of a ring of cubes that overlap: edge 0.3, turned by AIndex radians
// about z, on a ring about the centre, nearer the eye each time.
inline TMatrix RingPlacement(int AIndex) {
  const float c = 0.3f * float(std::cos(AIndex)), s = 0.3f * float(std::sin(AIndex));
  TMatrix m = IdentityHmgMatrix;
  m.M[0][0] = c, m.M[0][1] = s, m.M[1][0] = -s, m.M[1][1] = c, m.M[2][2] = 0.3f;
  m.M[3][0] = float(0.6 * std::cos(AIndex * 0.5)), m.M[3][1] = float(0.6 * std::sin(AIndex * 0.5)),
  m.M[3][2] = -1 + 0.04f * float(AIndex);
  return m;
}

inline bool IsWhite(QRgb AColor) { return qRed(AColor) > 250 && qGreen(AColor) > 250 && qBlue(AColor) > 250; }
// Dominant in one channel: that channel clearly above the two others.
inline bool IsDominant(int AChannel, int AOther1, int AOther2) {
  return AChannel > 60 && AChannel > 2 * AOther1 + 20 && AChannel > 2 * AOther2 + 20;
}
inline bool IsRedDominant(QRgb AColor) { return IsDominant(qRed(AColor), qGreen(AColor), qBlue(AColor)); }
inline bool IsGreenDominant(QRgb AColor) { return IsDominant(qGreen(AColor), qRed(AColor), qBlue(AColor)); }
inline bool IsBlueDominant(QRgb AColor) { return IsDominant(qBlue(AColor), qRed(AColor), qGreen(AColor)); }

// Whether AWidget's window is on the screen: it has been exposed (and painted for it).
inline bool IsExposed(const QWidget& AWidget) { return AWidget.windowHandle() && AWidget.windowHandle()->isExposed(); }
