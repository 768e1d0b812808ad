#pragma once
// Draws a render list with OpenGL 3.3: one instanced draw call per shape kind that has instances.
//
// Every instance carries its affine matrix and its colour as per-instance vertex attributes; the
// view matrix is applied to them while drawing, so a list collected in world space is drawn from
// any camera position. The instances are uploaded when the list's revision differs from the one
// drawn last; a list drawn again (the camera moved, the view was exposed) is not uploaded again. Solids are lit by the list's light (ambient plus
// Lambert diffuse, one normal per face from the screen-space derivatives of the eye position, so
// mirrored and sheared matrices light correctly); without a light the eye is the light. Lines are
// drawn unlit in their colour. Depth test on, both sides of every face drawn.
//
// All members that touch OpenGL must run with the context current in which Initialize ran.
#include <QOpenGLExtraFunctions>
#include <memory>

#include "scene/RenderList.h"
#include "scene/VectorGeometry.h"

class QOpenGLShaderProgram;

class TGLRenderer : protected QOpenGLExtraFunctions {
public:
  TGLRenderer();
  TGLRenderer(const TGLRenderer&) = delete;
  TGLRenderer& operator=(const TGLRenderer&) = delete;
  // Releases the OpenGL objects when Release was not called; the context must then be current.
  ~TGLRenderer();

  // Creates the shaders and buffers in the current context. False when the context cannot run
  // them (the reason goes to the debug output); Render then draws nothing.
  bool Initialize();
  bool IsInitialized() const { return FInitialized; }
  // Frees the OpenGL objects (the context must be current). Initialize may follow.
  void Release();

  // Draws List into the bound framebuffer with the view View and the projection Projection
  // (row-vector matrices: eye = p · View, clip = eye · Projection). Does not clear.
  void Render(const TRenderList& List, const TMatrix& View, const TMatrix& Projection);
  // The same for a list in eye space (the view is the identity).
  void Render(const TRenderList& List, const TMatrix& Projection);

  // Draw calls issued by the last Render.
  int DrawCallCount() const { return FDrawCalls; }
  // How many times a list's instances were uploaded since Initialize.
  int UploadCount() const { return FUploadCount; }

  // Lighting: the colour of a lit face is Colour · (Ambient + Diffuse · max(0, n · l)).
  static constexpr float Ambient = 0.2f;
  static constexpr float Diffuse = 0.8f;

private:
  struct TKindBuffers {
    unsigned Vao = 0;
    unsigned MeshVbo = 0;
    unsigned InstanceVbo = 0;
    int VertexCount = 0;
    unsigned Primitive = 0;
    int InstanceCount = 0;  // uploaded
  };

  void SetUpKind(TShapeKind Kind);
  void Upload(const TRenderList& List);

  std::unique_ptr<QOpenGLShaderProgram> FProgram;
  TKindBuffers FKinds[ShapeKindCount];
  int FViewLoc = -1, FProjectionLoc = -1, FLightLoc = -1, FLitLoc = -1, FAmbientLoc = -1, FDiffuseLoc = -1;
  bool FInitialized = false;
  int FDrawCalls = 0;
  int FUploadCount = 0;
  uint64_t FUploadedRevision = 0;  // no list has revision 0
};
