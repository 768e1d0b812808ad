#include "scene/gl/Renderer.h"

#include <QOpenGLShaderProgram>
#include <algorithm>
#include <cstddef>
#include <cstring>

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

// The record path: one indexed draw per kind. Vertex v is corner v % uCorners of shape
// v / uCorners; the shape's record is fetched from a buffer texture (four texels: the three
// columns of its affine matrix and the packed colour), the corner's unit-mesh position from
// uCorner.
const char* const RecordVertexShader = R"(#version 330 core
uniform samplerBuffer uRecords;
uniform int uCorners;
uniform vec3 uCorner[8];
uniform mat4 uView;
uniform mat4 uProjection;
out vec3 vEye;
flat out vec4 vColour;
void main() {
  int shape = gl_VertexID / uCorners;
  int base = 4 * shape;
  vec4 p = vec4(uCorner[gl_VertexID - shape * uCorners], 1.0);
  vec3 placed = vec3(dot(texelFetch(uRecords, base), p), dot(texelFetch(uRecords, base + 1), p),
                     dot(texelFetch(uRecords, base + 2), p));
  uint rgba = floatBitsToUint(texelFetch(uRecords, base + 3).x);
  vColour = vec4(float(rgba & 255u), float((rgba >> 8) & 255u), float((rgba >> 16) & 255u), float(rgba >> 24)) / 255.0;
  vEye = (uView * vec4(placed, 1.0)).xyz;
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

TIndexedMesh IndexMesh(const TShapeMesh& Mesh) {
  TIndexedMesh m;
  for (const TMeshPoint& p : Mesh.Positions) {
    size_t i = 0;
    while (i < m.Corners.size() && !(m.Corners[i] == p)) ++i;
    if (i == m.Corners.size()) m.Corners.push_back(p);
    m.Indices.push_back(static_cast<uint32_t>(i));
  }
  return m;
}

constexpr int MaxCorners = 8;

// Whether the matrix turns the unit shape inside out (a negative determinant): its faces then
// wind the other way round on the screen.
bool Mirrors(const TShapeInstance& s) {
  const float(&m)[4][3] = s.M;
  const double det = double(m[0][0]) * (double(m[1][1]) * m[2][2] - double(m[1][2]) * m[2][1]) -
                     double(m[0][1]) * (double(m[1][0]) * m[2][2] - double(m[1][2]) * m[2][0]) +
                     double(m[0][2]) * (double(m[1][0]) * m[2][1] - double(m[1][1]) * m[2][0]);
  return det < 0;
}
constexpr int RecordTexels = 4;  // floats 16 per shape on the GPU

// A shape's record as the record path reads it: the columns of the affine matrix, then the
// colour's bits.
void PackRecord(const TShapeInstance& s, float* Out) {
  for (int c = 0; c < 3; ++c) {
    Out[4 * c + 0] = s.M[0][c];
    Out[4 * c + 1] = s.M[1][c];
    Out[4 * c + 2] = s.M[2][c];
    Out[4 * c + 3] = s.M[3][c];
  }
  std::memcpy(&Out[12], &s.Rgba, sizeof s.Rgba);
  Out[13] = Out[14] = Out[15] = 0;
}

}  // namespace

TGLRenderer::TGLRenderer(TDrawPath APath) : FPath(APath) {}

TGLRenderer::~TGLRenderer() { Release(); }

bool TGLRenderer::Initialize() {
  if (FInitialized) return true;
  initializeOpenGLFunctions();
  FProgram = std::make_unique<QOpenGLShaderProgram>();
  const char* vertex = FPath == TDrawPath::dpInstanced ? VertexShader : RecordVertexShader;
  if (!FProgram->addShaderFromSourceCode(QOpenGLShader::Vertex, vertex) ||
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
  FRecordsLoc = FProgram->uniformLocation("uRecords");
  FCornersLoc = FProgram->uniformLocation("uCorners");
  FCornerLoc = FProgram->uniformLocation("uCorner");
  for (int k = 0; k < ShapeKindCount; ++k) SetUpKind(static_cast<TShapeKind>(k));
  FInitialized = true;
  return true;
}

void TGLRenderer::SetUpKind(TShapeKind Kind) {
  const TShapeMesh& mesh = ShapeMesh(Kind);
  TKindBuffers& b = FKinds[static_cast<int>(Kind)];
  b.VertexCount = mesh.VertexCount();
  b.Primitive = mesh.Primitive == TMeshPrimitive::mpLines ? GL_LINES : GL_TRIANGLES;

  glGenVertexArrays(1, &b.Vao);
  glBindVertexArray(b.Vao);
  glGenBuffers(1, &b.InstanceVbo);
  if (FPath == TDrawPath::dpInstanced)
    SetUpInstancedKind(mesh, b);
  else
    SetUpRecordKind(mesh, b);
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void TGLRenderer::SetUpInstancedKind(const TShapeMesh& Mesh, TKindBuffers& b) {
  glGenBuffers(1, &b.MeshVbo);
  glBindBuffer(GL_ARRAY_BUFFER, b.MeshVbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(Mesh.Positions.size() * sizeof(TMeshPoint)),
               Mesh.Positions.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(PositionAttr);
  glVertexAttribPointer(PositionAttr, 3, GL_FLOAT, GL_FALSE, sizeof(TMeshPoint), nullptr);

  glBindBuffer(GL_ARRAY_BUFFER, b.InstanceVbo);
  const GLsizei stride = sizeof(TShapeInstance);
  for (unsigned row = 0; row < 4; ++row) {
    const unsigned attr = MatrixAttr + row;
    glEnableVertexAttribArray(attr);
    glVertexAttribPointer(attr, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(TShapeInstance, M) + row * 3 * sizeof(float)));
    glVertexAttribDivisor(attr, 1);
  }
  // The packed colour's bytes are R, G, B, A in memory order (R in the lowest byte, little-endian).
  glEnableVertexAttribArray(ColourAttr);
  glVertexAttribPointer(ColourAttr, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                        reinterpret_cast<const void*>(offsetof(TShapeInstance, Rgba)));
  glVertexAttribDivisor(ColourAttr, 1);
}

void TGLRenderer::SetUpRecordKind(const TShapeMesh& Mesh, TKindBuffers& b) {
  const TIndexedMesh indexed = IndexMesh(Mesh);
  b.Corners.clear();
  for (const TMeshPoint& p : indexed.Corners) b.Corners.insert(b.Corners.end(), {p.X, p.Y, p.Z});
  b.CornerCount = static_cast<int>(indexed.Corners.size());
  b.MeshIndices = indexed.Indices;
  // 16-bit corner indices for one batch of shapes; a batch further on is drawn with the same
  // indices from a base vertex, so the buffer stays this small however many shapes there are.
  b.BatchShapes = 65536 / b.CornerCount;
  const size_t perShape = b.MeshIndices.size();
  std::vector<uint16_t> indices(static_cast<size_t>(b.BatchShapes) * perShape);
  for (size_t s = 0; s < static_cast<size_t>(b.BatchShapes); ++s)
    for (size_t j = 0; j < perShape; ++j)
      indices[s * perShape + j] = static_cast<uint16_t>(s * b.CornerCount + b.MeshIndices[j]);
  glGenBuffers(1, &b.IndexBuffer);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.IndexBuffer);  // kept by the vertex array
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint16_t)), indices.data(),
               GL_STATIC_DRAW);
  glGenTextures(1, &b.RecordTexture);
  glBindTexture(GL_TEXTURE_BUFFER, b.RecordTexture);
  glBindBuffer(GL_TEXTURE_BUFFER, b.InstanceVbo);
  glTexBuffer(GL_TEXTURE_BUFFER, GL_RGBA32F, b.InstanceVbo);
  glBindTexture(GL_TEXTURE_BUFFER, 0);
  glBindBuffer(GL_TEXTURE_BUFFER, 0);
}

void TGLRenderer::Release() {
  if (!FInitialized) return;
  for (TKindBuffers& b : FKinds) {
    glDeleteVertexArrays(1, &b.Vao);
    glDeleteBuffers(1, &b.MeshVbo);
    glDeleteBuffers(1, &b.InstanceVbo);
    glDeleteBuffers(1, &b.IndexBuffer);
    glDeleteTextures(1, &b.RecordTexture);
    b = TKindBuffers{};
  }
  FUploadedRevision = 0;
  FProgram.reset();
  FInitialized = false;
}

void TGLRenderer::Render(const TRenderList& List, const TMatrix& Projection) {
  Render(List, IdentityHmgMatrix, Projection);
}

void TGLRenderer::Upload(const TRenderList& List) {
  for (int k = 0; k < ShapeKindCount; ++k) {
    const auto& instances = List.Instances[k];
    TKindBuffers& b = FKinds[k];
    b.InstanceCount = static_cast<int>(instances.size());
    b.MirroredFirst = b.InstanceCount;
    if (instances.empty()) continue;
    const size_t recordBytes = FPath == TDrawPath::dpInstanced ? sizeof(TShapeInstance) : RecordTexels * 4 * sizeof(float);
    // The records are written straight into the buffer's new store: no copy of the list is made.
    glBindBuffer(GL_ARRAY_BUFFER, b.InstanceVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * recordBytes), nullptr, GL_STATIC_DRAW);
    auto* out = static_cast<unsigned char*>(glMapBufferRange(
        GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(instances.size() * recordBytes),
        GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT));
    if (!out) {
      b.InstanceCount = b.MirroredFirst = 0;
      continue;
    }
    // Solids: the shapes that keep their winding first, the mirrored ones after them.
    const bool solid = b.Primitive == GL_TRIANGLES;
    size_t front = 0, back = instances.size();
    for (const TShapeInstance& s : instances) {
      unsigned char* at = out + (solid && Mirrors(s) ? --back : front++) * recordBytes;
      if (FPath == TDrawPath::dpInstanced)
        std::memcpy(at, &s, sizeof s);
      else
        PackRecord(s, reinterpret_cast<float*>(at));
    }
    glUnmapBuffer(GL_ARRAY_BUFFER);
    b.MirroredFirst = static_cast<int>(front);
  }
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  FUploadedRevision = List.Revision;
  ++FUploadCount;
}

void TGLRenderer::PointInstanceAttributes(const TKindBuffers& b, int First) {
  glBindBuffer(GL_ARRAY_BUFFER, b.InstanceVbo);
  const GLsizei stride = sizeof(TShapeInstance);
  const size_t base = static_cast<size_t>(First) * stride;
  for (unsigned row = 0; row < 4; ++row)
    glVertexAttribPointer(MatrixAttr + row, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(base + offsetof(TShapeInstance, M) + row * 3 * sizeof(float)));
  glVertexAttribPointer(ColourAttr, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                        reinterpret_cast<const void*>(base + offsetof(TShapeInstance, Rgba)));
}

void TGLRenderer::DrawShapes(const TKindBuffers& b, int First, int Count) {
  if (Count <= 0) return;
  if (FPath == TDrawPath::dpInstanced) {
    PointInstanceAttributes(b, First);
    glDrawArraysInstanced(b.Primitive, 0, b.VertexCount, Count);
  } else {
    const auto perShape = static_cast<GLsizei>(b.MeshIndices.size());
    for (int first = First; first < First + Count; first += b.BatchShapes) {
      const int n = std::min(b.BatchShapes, First + Count - first);
      glDrawElementsBaseVertex(b.Primitive, n * perShape, GL_UNSIGNED_SHORT, nullptr, first * b.CornerCount);
      ++FDrawCalls;
    }
    return;
  }
  ++FDrawCalls;
}

void TGLRenderer::Render(const TRenderList& List, const TMatrix& View, const TMatrix& Projection) {
  FDrawCalls = 0;
  if (!FInitialized) return;
  if (List.Revision != FUploadedRevision) Upload(List);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);

  FProgram->bind();
  // Row-major storage of a row-vector matrix is column-major storage of its column-vector form.
  glUniformMatrix4fv(FViewLoc, 1, GL_FALSE, &View.M[0][0]);
  glUniformMatrix4fv(FProjectionLoc, 1, GL_FALSE, &Projection.M[0][0]);
  if (List.HasLight) {
    const TVector light =
        VectorTransform(PointMake(List.LightPosition[0], List.LightPosition[1], List.LightPosition[2]), View);
    glUniform3f(FLightLoc, light[0], light[1], light[2]);
  } else {
    glUniform3f(FLightLoc, 0, 0, 0);
  }
  glUniform1f(FAmbientLoc, Ambient);
  glUniform1f(FDiffuseLoc, Diffuse);
  if (FPath == TDrawPath::dpShapeRecords) glUniform1i(FRecordsLoc, 0);
  glActiveTexture(GL_TEXTURE0);

  for (const TKindBuffers& b : FKinds) {
    if (b.InstanceCount == 0) continue;
    glBindVertexArray(b.Vao);
    glUniform1i(FLitLoc, b.Primitive == GL_TRIANGLES ? 1 : 0);
    if (FPath == TDrawPath::dpShapeRecords) {
      glBindTexture(GL_TEXTURE_BUFFER, b.RecordTexture);
      glUniform1i(FCornersLoc, b.CornerCount);
      glUniform3fv(FCornerLoc, b.CornerCount, b.Corners.data());
    }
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
  glBindTexture(GL_TEXTURE_BUFFER, 0);
  FProgram->release();
}
