#pragma once
// Draws a render list with OpenGL 3.3: a draw call or two per shape kind that has shapes (one
// more per 8,192 cubes, 16,384 cones or 32,768 segments on the corner path).
//
// Every shape carries its affine matrix and its colour; the view matrix is applied while
// drawing, so a list collected in world space is drawn from any camera position. A list is drawn
// whole or a range of it at a time (TRenderRange: of each kind, a first record and a count). The
// shapes are uploaded when the list's revision or the range differs from the one drawn last; a
// list drawn again (the camera moved, the view was exposed) is not uploaded again. An upload
// writes in place into one of two stores per kind: into the store it wrote last when the drawing
// that read it is done, else into the other one, once the drawing that last read that one is
// done, so that the driver's drawing from a store goes on while the next list is written. A
// store only grows.
// While a list is drawn again unchanged, the store it is not in is given back. Solids are lit by the list's light
// (ambient plus Lambert diffuse, one normal per face from the screen-space derivatives of the
// eye position, so mirrored and sheared matrices light correctly); without a light the eye is
// the light. Lines are drawn unlit in their colour. Depth test on. The unit solids are closed,
// so the faces turned away from the eye are culled; shapes whose matrix mirrors are drawn
// apart, with the winding turned over, so that their outside is what stays.
//
// All members that touch OpenGL must run with the context current in which Initialize ran.
#include <QOpenGLExtraFunctions>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "scene/RenderList.h"
#include "scene/ShapeGeometry.h"
#include "scene/VectorGeometry.h"

class QOpenGLShaderProgram;

// How the shapes reach the driver. dpPlacedCorners, the program's: one plain indexed draw per
// kind; the upload places every distinct corner of each shape by the shape's matrix and stores
// it with the shape's colour, and the shape's faces share its corners. dpInstanced (for tests
// and benchmarks): one instanced draw per kind, the unit mesh as vertices and the records as
// per-instance attributes.
enum class TDrawPath : uint8_t { dpInstanced, dpPlacedCorners };

// Records of a render list: of each kind, Count[kind] records from First[kind] on.
struct TRenderRange {
  size_t First[ShapeKindCount] = {};
  size_t Count[ShapeKindCount] = {};

  // All of AList's records.
  static TRenderRange Whole(const TRenderList& AList);
  size_t InstanceCount() const;
  friend bool operator==(const TRenderRange&, const TRenderRange&) = default;
};

class TGLRenderer : protected QOpenGLExtraFunctions {
public:
  explicit TGLRenderer(TDrawPath APath = TDrawPath::dpPlacedCorners);
  TGLRenderer(const TGLRenderer&) = delete;
  TGLRenderer& operator=(const TGLRenderer&) = delete;
  // Releases the OpenGL objects when Release was not called; the context must then be current.
  ~TGLRenderer();

  // Creates the shaders and buffers in the current context. False when the context cannot run
  // them or a shape kind's mesh does not fit the corner path (the reason goes to the debug
  // output); Render then draws nothing.
  bool Initialize();
  bool IsInitialized() const { return FInitialized; }
  // Frees the OpenGL objects (the context must be current). Initialize may follow.
  void Release();

  // Draws AList into the bound framebuffer with the view AView and the projection AProjection
  // (row-vector matrices: eye = p · AView, clip = eye · AProjection). Does not clear.
  void Render(const TRenderList& AList, const TMatrix& AView, const TMatrix& AProjection);
  // The same for the records ARange of AList (a range past a kind's records stops at its end).
  void Render(const TRenderList& AList, const TRenderRange& ARange, const TMatrix& AView, const TMatrix& AProjection);
  // The same for a list in eye space (the view is the identity).
  void Render(const TRenderList& AList, const TMatrix& AProjection);
  // Draws the list last uploaded again, with the light it was last drawn with, as Render would
  // draw it unchanged; nothing when none was uploaded since Initialize.
  void RenderUploaded(const TMatrix& AView, const TMatrix& AProjection);

  // Whether the driver has done every drawing before that of the last Render or
  // RenderUploaded (true when there is none), without waiting for it: the next Render's upload
  // then waits for nothing.
  bool EarlierDrawingDone();

  // Draw calls issued by the last Render.
  int DrawCallCount() const { return FDrawCalls; }
  // How many times a list's instances were uploaded since Initialize.
  int UploadCount() const { return FUploadCount; }
  // The revision of the list last uploaded; 0 when none was since Initialize.
  uint64_t UploadedRevision() const { return FUploadedRevision; }
  // The bytes of the stores the shapes are uploaded into.
  size_t StoreBytes() const;

  // How many shapes of ACornerCount distinct corners one draw of 16-bit corner indices covers;
  // 0 when not even one shape fits (no corners, or more than 65,536).
  static int ShapesPerDraw(int ACornerCount);
  // The shaders' sources: the vertex shader of a draw path, and the fragment shader of both.
  static const char* VertexShaderSource(TDrawPath APath);
  static const char* FragmentShaderSource();

  // Lighting: the colour of a lit face is Colour · (Ambient + Diffuse · max(0, n · l)).
  static constexpr float Ambient = 0.2f;
  static constexpr float Diffuse = 0.8f;

private:
  // One store of a kind's shapes, and the vertex array that reads it.
  struct TStore {
    unsigned Vao = 0;
    unsigned Buffer = 0;
    size_t Capacity = 0;  // bytes
  };
  struct TKindBuffers {
    TStore Stores[2];
    unsigned MeshVbo = 0;  // the instanced path's unit mesh
    int VertexCount = 0;
    unsigned Primitive = 0;
    int InstanceCount = 0;  // uploaded
    int MirroredFirst = 0;  // the first uploaded shape whose matrix mirrors
    // The corner path: the distinct corners of the unit mesh, the corner indices of its
    // primitives, and how many shapes one draw call of the index buffer covers.
    unsigned IndexBuffer = 0;
    std::vector<TMeshPoint> Corners;
    std::vector<uint32_t> MeshIndices;
    int BatchShapes = 0;
  };

  bool SetUpKind(TShapeKind AKind);
  void SetUpInstancedStore(const TKindBuffers& ABuffers, const TStore& AStore);
  void SetUpCornerStore(const TKindBuffers& ABuffers, const TStore& AStore);
  bool SetUpCornerIndices(const TShapeMesh& AMesh, TKindBuffers& ABuffers);
  size_t ShapeBytes(const TKindBuffers& ABuffers) const;
  void Upload(const TRenderList& AList, const TRenderRange& ARange);
  // Waits until the drawing that read store AIndex is done; false when the wait failed.
  bool WaitForStore(int AIndex);
  // Whether the drawing that read store AIndex is done, without waiting.
  bool StoreIdle(int AIndex);
  // Gives back store AIndex of every kind.
  void ReleaseStore(int AIndex);
  // Maps ABytes of store AStore for writing, made anew first when smaller or when AOrphan (the
  // drawing that read it may still go on); nullptr on failure.
  void* MapStore(TStore& AStore, size_t ABytes, bool AOrphan);
  // Writes the shapes into AOut, those that keep their winding first; returns their number.
  size_t WriteShapes(const TKindBuffers& ABuffers, std::span<const TShapeInstance> AInstances,
                     unsigned char* AOut) const;
  void DrawUploaded(const TMatrix& AView, const TMatrix& AProjection);
  void PointInstanceAttributes(const TStore& AStore, int AFirst);
  void DrawShapes(const TKindBuffers& ABuffers, int AFirst, int ACount);

  TDrawPath FPath;

  std::unique_ptr<QOpenGLShaderProgram> FProgram;
  TKindBuffers FKinds[ShapeKindCount];
  int FStore = 0;                          // the store of every kind that the last upload wrote
  GLsync FFences[2] = {nullptr, nullptr};  // set after the last drawing from each store
  int FViewLoc = -1, FProjectionLoc = -1, FLightLoc = -1, FLitLoc = -1, FAmbientLoc = -1, FDiffuseLoc = -1;
  bool FInitialized = false;
  int FDrawCalls = 0;
  int FUploadCount = 0;
  uint64_t FUploadedRevision = 0;  // no list has revision 0
  TRenderRange FUploadedRange;
  bool FDrawnHasLight = false;  // the light of the list last drawn
  float FDrawnLight[3] = {0, 0, 0};
};
