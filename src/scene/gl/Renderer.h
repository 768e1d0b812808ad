#pragma once
// Draws a render list with OpenGL 3.3: a draw call or two per shape kind that has shapes (one
// more per 8,192 cubes, 16,384 cones or 32,768 segments on the record path).
//
// Every shape carries its affine matrix and its colour; the view matrix is applied while
// drawing, so a list collected in world space is drawn from any camera position. The shapes are
// uploaded when the list's revision differs from the one drawn last; a list drawn again (the
// camera moved, the view was exposed) is not uploaded again. Solids are lit by the list's light
// (ambient plus Lambert diffuse, one normal per face from the screen-space derivatives of the
// eye position, so mirrored and sheared matrices light correctly); without a light the eye is
// the light. Lines are drawn unlit in their colour. Depth test on. The unit solids are closed,
// so the faces turned away from the eye are culled; shapes whose matrix mirrors are drawn
// apart, with the winding turned over, so that their outside is what stays.
//
// All members that touch OpenGL must run with the context current in which Initialize ran.
#include <QOpenGLExtraFunctions>
#include <cstdint>
#include <memory>
#include <vector>

#include "scene/RenderList.h"
#include "scene/VectorGeometry.h"

class QOpenGLShaderProgram;
struct TShapeMesh;

// How the shapes reach the driver. dpInstanced: one instanced draw per kind, the unit mesh as
// vertices and the records as per-instance attributes. dpShapeRecords: one indexed draw per
// kind without instancing; each vertex fetches its shape's record from a buffer texture by its
// index, and shares the corners of its shape with the shape's other faces.
enum class TDrawPath : uint8_t { dpInstanced, dpShapeRecords };

class TGLRenderer : protected QOpenGLExtraFunctions {
public:
  explicit TGLRenderer(TDrawPath APath = TDrawPath::dpShapeRecords);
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
    int MirroredFirst = 0;  // the first uploaded shape whose matrix mirrors
    // The record path: the distinct corners of the unit mesh (x, y, z each), the corner indices
    // of its primitives, and how many shapes one draw call of the index buffer covers.
    unsigned IndexBuffer = 0;
    unsigned RecordTexture = 0;
    int CornerCount = 0;
    std::vector<float> Corners;
    std::vector<uint32_t> MeshIndices;
    int BatchShapes = 0;
  };

  void SetUpKind(TShapeKind Kind);
  void SetUpInstancedKind(const TShapeMesh& Mesh, TKindBuffers& b);
  void SetUpRecordKind(const TShapeMesh& Mesh, TKindBuffers& b);
  void Upload(const TRenderList& List);
  void PointInstanceAttributes(const TKindBuffers& b, int First);
  void DrawShapes(const TKindBuffers& b, int First, int Count);

  TDrawPath FPath;

  std::unique_ptr<QOpenGLShaderProgram> FProgram;
  TKindBuffers FKinds[ShapeKindCount];
  int FRecordsLoc = -1, FCornersLoc = -1, FCornerLoc = -1;
  int FViewLoc = -1, FProjectionLoc = -1, FLightLoc = -1, FLitLoc = -1, FAmbientLoc = -1, FDiffuseLoc = -1;
  bool FInitialized = false;
  int FDrawCalls = 0;
  int FUploadCount = 0;
  uint64_t FUploadedRevision = 0;  // no list has revision 0
};
