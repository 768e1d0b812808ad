#include "scene/gl/Renderer.h"

#include <QOpenGLShaderProgram>
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>

#include "platform/Debug.h"
#include "scene/ShapeGeometry.h"

namespace {

// Attribute locations: 0 the unit mesh's position, 1..4 the rows of the instance matrix, 5 the
// instance colour.
constexpr unsigned PositionAttr = 0, MatrixAttr = 1, ColourAttr = 5;

const char* const VertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aRow0;
layout(location = 2) in vec3 aRow1;
layout(location = 3) in vec3 aRow2;
layout(location = 4) in vec3 aRow3;
layout(location = 5) in vec4 aColour;
uniform mat4 uView;
uniform mat4 uProjection;
out vec3 vEye;
flat out vec4 vColour;
void main() {
  vec3 placed = aPosition.x * aRow0 + aPosition.y * aRow1 + aPosition.z * aRow2 + aRow3;
  vEye = (uView * vec4(placed, 1.0)).xyz;
  vColour = aColour;
  gl_Position = uProjection * vec4(vEye, 1.0);
}
)";

// The corner path: every vertex is a corner already placed by its shape's matrix, with the
// shape's colour.
const char* const CornerVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 5) in vec4 aColour;
uniform mat4 uView;
uniform mat4 uProjection;
out vec3 vEye;
flat out vec4 vColour;
void main() {
  vEye = (uView * vec4(aPosition, 1.0)).xyz;
  vColour = aColour;
  gl_Position = uProjection * vec4(vEye, 1.0);
}
)";

const char* const FragmentShader = R"(#version 330 core
in vec3 vEye;
flat in vec4 vColour;
uniform bool uLit;
uniform vec3 uLight;
uniform float uAmbient;
uniform float uDiffuse;
out vec4 fragColour;
void main() {
  if (!uLit) {
    fragColour = vColour;
    return;
  }
  // The face normal, turned toward the eye: both sides of a face are lit alike.
  vec3 n = cross(dFdx(vEye), dFdy(vEye));
  float len = length(n);
  n = len > 1e-20 ? n / len : vec3(0.0, 0.0, 1.0);
  if (dot(n, -vEye) < 0.0) n = -n;
  vec3 toLight = uLight - vEye;
  float dist = length(toLight);
  float lambert = dist > 0.0 ? max(dot(n, toLight / dist), 0.0) : 1.0;
  fragColour = vec4(vColour.rgb * (uAmbient + uDiffuse * lambert), vColour.a);
}
)";

// A unit mesh as distinct corners and the corner indices of its primitives, in mesh order.
struct TIndexedMesh {
  std::vector<TMeshPoint> Corners;
  std::vector<uint32_t> Indices;
};

TIndexedMesh IndexMesh(const TShapeMesh& AMesh) {
  TIndexedMesh m;
  for (const TMeshPoint& p : AMesh.Positions) {
    size_t i = 0;
    while (i < m.Corners.size() && !(m.Corners[i] == p)) ++i;
    if (i == m.Corners.size()) m.Corners.push_back(p);
    m.Indices.push_back(static_cast<uint32_t>(i));
  }
  return m;
}

// The corner path's vertex: a corner placed by its shape's matrix, and the shape's colour.
struct TCornerVertex {
  float X, Y, Z;
  uint32_t Rgba;
};
static_assert(sizeof(TCornerVertex) == 4 * sizeof(float), "a vertex is the position and the packed colour");

constexpr int IndexedCorners = 65536;  // the corners one draw of 16-bit indices reaches

// Whether the matrix turns the unit shape inside out (a negative determinant): its faces then
// wind the other way round on the screen.
bool Mirrors(const TShapeInstance& AShape) {
  const float(&m)[4][3] = AShape.M;
  const double det = double(m[0][0]) * (double(m[1][1]) * m[2][2] - double(m[1][2]) * m[2][1]) -
                     double(m[0][1]) * (double(m[1][0]) * m[2][2] - double(m[1][2]) * m[2][0]) +
                     double(m[0][2]) * (double(m[1][0]) * m[2][1] - double(m[1][1]) * m[2][0]);
  return det < 0;
}

// The unit corner C placed by the shape's matrix (row vectors): x · row 0 + y · row 1 + z · row 2
// + row 3, as the instanced path's vertex shader places it.
void PlaceCorners(const TShapeInstance& AShape, const std::vector<TMeshPoint>& ACorners, TCornerVertex* AOut) {
  const float(&m)[4][3] = AShape.M;
  for (const TMeshPoint& c : ACorners) {
    AOut->X = c.X * m[0][0] + c.Y * m[1][0] + c.Z * m[2][0] + m[3][0];
    AOut->Y = c.X * m[0][1] + c.Y * m[1][1] + c.Z * m[2][1] + m[3][1];
    AOut->Z = c.X * m[0][2] + c.Y * m[1][2] + c.Z * m[2][2] + m[3][2];
    AOut->Rgba = AShape.Rgba;
    ++AOut;
  }
}

// How often a wait for a store's drawing is renewed before the store is given up for a new one.
constexpr int StoreWaitSeconds = 10;

}  // namespace

TGLRenderer::TGLRenderer(TDrawPath APath) : FPath(APath) {}

TGLRenderer::~TGLRenderer() { Release(); }

int TGLRenderer::ShapesPerDraw(int ACornerCount) {
  return ACornerCount <= 0 || ACornerCount > IndexedCorners ? 0 : IndexedCorners / ACornerCount;
}

const char* TGLRenderer::VertexShaderSource(TDrawPath APath) {
  return APath == TDrawPath::dpInstanced ? VertexShader : CornerVertexShader;
}

const char* TGLRenderer::FragmentShaderSource() { return FragmentShader; }

bool TGLRenderer::Initialize() {
  if (FInitialized) return true;
  initializeOpenGLFunctions();
  FProgram = std::make_unique<QOpenGLShaderProgram>();
  if (!FProgram->addShaderFromSourceCode(QOpenGLShader::Vertex, VertexShaderSource(FPath)) ||
      !FProgram->addShaderFromSourceCode(QOpenGLShader::Fragment, FragmentShader) || !FProgram->link()) {
    DebugLn("TGLRenderer: shaders failed: " + FProgram->log().toStdString());
    FProgram.reset();
    return false;
  }
  FProjectionLoc = FProgram->uniformLocation("uProjection");
  FViewLoc = FProgram->uniformLocation("uView");
  FLightLoc = FProgram->uniformLocation("uLight");
  FLitLoc = FProgram->uniformLocation("uLit");
  FAmbientLoc = FProgram->uniformLocation("uAmbient");
  FDiffuseLoc = FProgram->uniformLocation("uDiffuse");
  FInitialized = true;  // for Release, should a kind fail
  for (int k = 0; k < ShapeKindCount; ++k)
    if (!SetUpKind(static_cast<TShapeKind>(k))) {
      Release();
      return false;
    }
  return true;
}

bool TGLRenderer::SetUpKind(TShapeKind AKind) {
  const TShapeMesh& mesh = ShapeMesh(AKind);
  TKindBuffers& b = FKinds[static_cast<int>(AKind)];
  b.VertexCount = mesh.VertexCount();
  b.Primitive = mesh.Primitive == TMeshPrimitive::mpLines ? GL_LINES : GL_TRIANGLES;
  if (FPath == TDrawPath::dpInstanced) {
    glGenBuffers(1, &b.MeshVbo);
    glBindBuffer(GL_ARRAY_BUFFER, b.MeshVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.Positions.size() * sizeof(TMeshPoint)),
                 mesh.Positions.data(), GL_STATIC_DRAW);
  } else if (!SetUpCornerIndices(mesh, b)) {
    return false;
  }
  for (TStore& store : b.Stores) {
    glGenVertexArrays(1, &store.Vao);
    glBindVertexArray(store.Vao);
    glGenBuffers(1, &store.Buffer);
    if (FPath == TDrawPath::dpInstanced) SetUpInstancedStore(b, store);
    else SetUpCornerStore(b, store);
  }
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  return true;
}

void TGLRenderer::SetUpInstancedStore(const TKindBuffers& ABuffers, const TStore& AStore) {
  glBindBuffer(GL_ARRAY_BUFFER, ABuffers.MeshVbo);
  glEnableVertexAttribArray(PositionAttr);
  glVertexAttribPointer(PositionAttr, 3, GL_FLOAT, GL_FALSE, sizeof(TMeshPoint), nullptr);
  glBindBuffer(GL_ARRAY_BUFFER, AStore.Buffer);
  for (unsigned row = 0; row < 4; ++row) {
    glEnableVertexAttribArray(MatrixAttr + row);
    glVertexAttribDivisor(MatrixAttr + row, 1);
  }
  glEnableVertexAttribArray(ColourAttr);
  glVertexAttribDivisor(ColourAttr, 1);
  PointInstanceAttributes(AStore, 0);
}

void TGLRenderer::SetUpCornerStore(const TKindBuffers& ABuffers, const TStore& AStore) {
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ABuffers.IndexBuffer);  // kept by the vertex array
  glBindBuffer(GL_ARRAY_BUFFER, AStore.Buffer);
  glEnableVertexAttribArray(PositionAttr);
  glVertexAttribPointer(PositionAttr, 3, GL_FLOAT, GL_FALSE, sizeof(TCornerVertex),
                        reinterpret_cast<const void*>(offsetof(TCornerVertex, X)));
  // The packed colour's bytes are R, G, B, A in memory order (R in the lowest byte, little-endian).
  glEnableVertexAttribArray(ColourAttr);
  glVertexAttribPointer(ColourAttr, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(TCornerVertex),
                        reinterpret_cast<const void*>(offsetof(TCornerVertex, Rgba)));
}

bool TGLRenderer::SetUpCornerIndices(const TShapeMesh& AMesh, TKindBuffers& ABuffers) {
  TIndexedMesh indexed = IndexMesh(AMesh);
  const int cornerCount = static_cast<int>(std::min<size_t>(indexed.Corners.size(), IndexedCorners + 1));
  ABuffers.BatchShapes = ShapesPerDraw(cornerCount);
  if (ABuffers.BatchShapes == 0) {
    DebugLn("TGLRenderer: a shape kind has " + std::to_string(indexed.Corners.size()) +
            " corners; one draw reaches 1 to " + std::to_string(IndexedCorners));
    return false;
  }
  ABuffers.Corners = std::move(indexed.Corners);
  ABuffers.MeshIndices = std::move(indexed.Indices);
  // 16-bit corner indices for one batch of shapes; a batch further on is drawn with the same
  // indices from a base vertex, so the buffer stays this small however many shapes there are.
  const size_t perShape = ABuffers.MeshIndices.size();
  std::vector<uint16_t> indices(static_cast<size_t>(ABuffers.BatchShapes) * perShape);
  for (size_t s = 0; s < static_cast<size_t>(ABuffers.BatchShapes); ++s)
    for (size_t j = 0; j < perShape; ++j)
      indices[s * perShape + j] = static_cast<uint16_t>(s * ABuffers.Corners.size() + ABuffers.MeshIndices[j]);
  // Filled through the array binding: the element binding belongs to a vertex array.
  glGenBuffers(1, &ABuffers.IndexBuffer);
  glBindBuffer(GL_ARRAY_BUFFER, ABuffers.IndexBuffer);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint16_t)), indices.data(),
               GL_STATIC_DRAW);
  return true;
}

void TGLRenderer::Release() {
  if (!FInitialized) return;
  for (TKindBuffers& b : FKinds) {
    for (TStore& store : b.Stores) {
      glDeleteVertexArrays(1, &store.Vao);
      glDeleteBuffers(1, &store.Buffer);
    }
    glDeleteBuffers(1, &b.MeshVbo);
    glDeleteBuffers(1, &b.IndexBuffer);
    b = TKindBuffers{};
  }
  for (GLsync& fence : FFences) {
    if (fence) glDeleteSync(fence);
    fence = nullptr;
  }
  FStore = 0;
  FUploadedRevision = 0;
  FUploadedRange = {};
  FProgram.reset();
  FInitialized = false;
}

void TGLRenderer::Render(const TRenderList& AList, const TMatrix& AProjection) {
  Render(AList, IdentityHmgMatrix, AProjection);
}

size_t TGLRenderer::ShapeBytes(const TKindBuffers& ABuffers) const {
  return FPath == TDrawPath::dpInstanced ? sizeof(TShapeInstance) : ABuffers.Corners.size() * sizeof(TCornerVertex);
}

bool TGLRenderer::WaitForStore(int AIndex) {
  GLsync& fence = FFences[AIndex];
  if (!fence) return true;
  GLenum result = GL_TIMEOUT_EXPIRED;
  for (int i = 0; i < StoreWaitSeconds && result == GL_TIMEOUT_EXPIRED; ++i)
    result = glClientWaitSync(fence, GL_SYNC_FLUSH_COMMANDS_BIT, 1000000000);
  glDeleteSync(fence);
  fence = nullptr;
  return result == GL_ALREADY_SIGNALED || result == GL_CONDITION_SATISFIED;
}

void* TGLRenderer::MapStore(TStore& AStore, size_t ABytes, bool AOrphan) {
  glBindBuffer(GL_ARRAY_BUFFER, AStore.Buffer);
  if (ABytes > AStore.Capacity || AOrphan) {
    // A new store, which no drawing reads; grown by half at least, so that a list that grows
    // frame by frame does not make one every frame.
    AStore.Capacity = std::max(ABytes, AStore.Capacity + (ABytes > AStore.Capacity ? AStore.Capacity / 2 : 0));
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(AStore.Capacity), nullptr, GL_DYNAMIC_DRAW);
  }
  // No drawing reads the store any more: it is written in place, without a wait or a copy.
  void* out = glMapBufferRange(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ABytes),
                               GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT | GL_MAP_UNSYNCHRONIZED_BIT);
  if (!out) AStore.Capacity = 0;  // made anew by the next upload
  return out;
}

void TGLRenderer::ReleaseStore(int AIndex) {
  for (TKindBuffers& b : FKinds) {
    TStore& store = b.Stores[AIndex];
    if (store.Capacity == 0) continue;
    // A drawing that still reads the old store keeps it until it is done.
    glBindBuffer(GL_ARRAY_BUFFER, store.Buffer);
    glBufferData(GL_ARRAY_BUFFER, 0, nullptr, GL_DYNAMIC_DRAW);
    store.Capacity = 0;
  }
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  if (FFences[AIndex]) glDeleteSync(FFences[AIndex]);
  FFences[AIndex] = nullptr;
}

size_t TGLRenderer::StoreBytes() const {
  size_t bytes = 0;
  for (const TKindBuffers& b : FKinds)
    for (const TStore& store : b.Stores) bytes += store.Capacity;
  return bytes;
}

size_t TGLRenderer::WriteShapes(const TKindBuffers& ABuffers, std::span<const TShapeInstance> AInstances,
                                unsigned char* AOut) const {
  // Solids: the shapes that keep their winding first, the mirrored ones after them.
  const bool solid = ABuffers.Primitive == GL_TRIANGLES;
  const size_t bytes = ShapeBytes(ABuffers);
  size_t front = 0, back = AInstances.size();
  for (const TShapeInstance& s : AInstances) {
    unsigned char* at = AOut + (solid && Mirrors(s) ? --back : front++) * bytes;
    if (FPath == TDrawPath::dpInstanced) std::memcpy(at, &s, sizeof s);
    else PlaceCorners(s, ABuffers.Corners, reinterpret_cast<TCornerVertex*>(at));
  }
  return front;
}

bool TGLRenderer::StoreIdle(int AIndex) {
  const GLsync fence = FFences[AIndex];
  if (!fence) return true;
  const GLenum result = glClientWaitSync(fence, 0, 0);
  return result == GL_ALREADY_SIGNALED || result == GL_CONDITION_SATISFIED;
}

// The last drawing read store FStore. One before it read the other store, or FStore while the
// drawing before that was done already (its upload found it so).
bool TGLRenderer::EarlierDrawingDone() { return !FInitialized || StoreIdle(1 - FStore); }

void TGLRenderer::Upload(const TRenderList& AList, const TRenderRange& ARange) {
  // The store the last upload wrote when its drawing is done already, so that the other one is
  // needed only while the driver still reads it; else the other store, whose drawing is mostly
  // done by now.
  const int next = StoreIdle(FStore) ? FStore : 1 - FStore;
  const bool orphan = !WaitForStore(next);
  for (int k = 0; k < ShapeKindCount; ++k) {
    const TShapeInstances& all = AList.Instances[k];
    const size_t first = std::min(ARange.First[k], all.size());
    const std::span<const TShapeInstance> instances(all.data() + first, std::min(ARange.Count[k], all.size() - first));
    TKindBuffers& b = FKinds[k];
    b.InstanceCount = b.MirroredFirst = 0;
    if (instances.empty()) continue;
    // The shapes are written straight into the store: no copy of the list is made.
    auto* out = static_cast<unsigned char*>(MapStore(b.Stores[next], instances.size() * ShapeBytes(b), orphan));
    if (!out) continue;
    b.MirroredFirst = static_cast<int>(WriteShapes(b, instances, out));
    b.InstanceCount = static_cast<int>(instances.size());
    glUnmapBuffer(GL_ARRAY_BUFFER);
  }
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  FStore = next;
  FUploadedRevision = AList.Revision;
  FUploadedRange = ARange;
  ++FUploadCount;
}

void TGLRenderer::PointInstanceAttributes(const TStore& AStore, int AFirst) {
  glBindBuffer(GL_ARRAY_BUFFER, AStore.Buffer);
  const GLsizei stride = sizeof(TShapeInstance);
  const size_t base = static_cast<size_t>(AFirst) * stride;
  for (unsigned row = 0; row < 4; ++row)
    glVertexAttribPointer(
        MatrixAttr + row, 3, GL_FLOAT, GL_FALSE, stride,
        reinterpret_cast<const void*>(base + offsetof(TShapeInstance, M) + size_t{row} * 3 * sizeof(float)));
  // The packed colour's bytes are R, G, B, A in memory order (R in the lowest byte, little-endian).
  glVertexAttribPointer(ColourAttr, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                        reinterpret_cast<const void*>(base + offsetof(TShapeInstance, Rgba)));
}

void TGLRenderer::DrawShapes(const TKindBuffers& ABuffers, int AFirst, int ACount) {
  if (ACount <= 0) return;
  if (FPath == TDrawPath::dpInstanced) {
    PointInstanceAttributes(ABuffers.Stores[FStore], AFirst);
    glDrawArraysInstanced(ABuffers.Primitive, 0, ABuffers.VertexCount, ACount);
    ++FDrawCalls;
    return;
  }
  const auto perShape = static_cast<GLsizei>(ABuffers.MeshIndices.size());
  const auto corners = static_cast<GLint>(ABuffers.Corners.size());
  for (int first = AFirst; first < AFirst + ACount; first += ABuffers.BatchShapes) {
    const int n = std::min(ABuffers.BatchShapes, AFirst + ACount - first);
    glDrawElementsBaseVertex(ABuffers.Primitive, n * perShape, GL_UNSIGNED_SHORT, nullptr, first * corners);
    ++FDrawCalls;
  }
}

TRenderRange TRenderRange::Whole(const TRenderList& AList) {
  TRenderRange range;
  for (int k = 0; k < ShapeKindCount; ++k) range.Count[k] = AList.Instances[k].size();
  return range;
}

size_t TRenderRange::InstanceCount() const {
  size_t n = 0;
  for (const size_t c : Count) n += c;
  return n;
}

void TGLRenderer::Render(const TRenderList& AList, const TMatrix& AView, const TMatrix& AProjection) {
  Render(AList, TRenderRange::Whole(AList), AView, AProjection);
}

void TGLRenderer::Render(const TRenderList& AList, const TRenderRange& ARange, const TMatrix& AView,
                         const TMatrix& AProjection) {
  FDrawCalls = 0;
  if (!FInitialized) return;
  if (AList.Revision != FUploadedRevision || ARange != FUploadedRange) Upload(AList, ARange);
  else ReleaseStore(1 - FStore);  // only the camera moves: the other store is not needed meanwhile
  // The light may change without a new revision.
  FDrawnHasLight = AList.HasLight;
  std::copy(std::begin(AList.LightPosition), std::end(AList.LightPosition), FDrawnLight);
  DrawUploaded(AView, AProjection);
}

void TGLRenderer::RenderUploaded(const TMatrix& AView, const TMatrix& AProjection) {
  FDrawCalls = 0;
  if (FInitialized && FUploadedRevision != 0) DrawUploaded(AView, AProjection);
}

void TGLRenderer::DrawUploaded(const TMatrix& AView, const TMatrix& AProjection) {
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);

  FProgram->bind();
  // Row-major storage of a row-vector matrix is column-major storage of its column-vector form.
  glUniformMatrix4fv(FViewLoc, 1, GL_FALSE, &AView.M[0][0]);
  glUniformMatrix4fv(FProjectionLoc, 1, GL_FALSE, &AProjection.M[0][0]);
  if (FDrawnHasLight) {
    const TVector light = VectorTransform(PointMake(FDrawnLight[0], FDrawnLight[1], FDrawnLight[2]), AView);
    glUniform3f(FLightLoc, light[0], light[1], light[2]);
  } else {
    glUniform3f(FLightLoc, 0, 0, 0);
  }
  glUniform1f(FAmbientLoc, Ambient);
  glUniform1f(FDiffuseLoc, Diffuse);

  for (const TKindBuffers& b : FKinds) {
    if (b.InstanceCount == 0) continue;
    glBindVertexArray(b.Stores[FStore].Vao);
    glUniform1i(FLitLoc, b.Primitive == GL_TRIANGLES ? 1 : 0);
    // Closed shapes: the faces turned away are hidden behind the others, so they are culled;
    // a mirrored shape's outside winds clockwise on the screen.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    DrawShapes(b, 0, b.MirroredFirst);
    glFrontFace(GL_CW);
    DrawShapes(b, b.MirroredFirst, b.InstanceCount - b.MirroredFirst);
    glFrontFace(GL_CCW);
    glDisable(GL_CULL_FACE);
  }
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  FProgram->release();
  if (FDrawCalls == 0) return;
  // What the next upload into this store waits for.
  if (FFences[FStore]) glDeleteSync(FFences[FStore]);
  FFences[FStore] = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
}
