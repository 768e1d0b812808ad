#include "scene/gl/Renderer.h"

#include <QOpenGLShaderProgram>
#include <cstddef>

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

}  // namespace

TGLRenderer::TGLRenderer() = default;

TGLRenderer::~TGLRenderer() { Release(); }

bool TGLRenderer::Initialize() {
  if (FInitialized) return true;
  initializeOpenGLFunctions();
  FProgram = std::make_unique<QOpenGLShaderProgram>();
  if (!FProgram->addShaderFromSourceCode(QOpenGLShader::Vertex, VertexShader) ||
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

  glGenBuffers(1, &b.MeshVbo);
  glBindBuffer(GL_ARRAY_BUFFER, b.MeshVbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.Positions.size() * sizeof(TMeshPoint)),
               mesh.Positions.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(PositionAttr);
  glVertexAttribPointer(PositionAttr, 3, GL_FLOAT, GL_FALSE, sizeof(TMeshPoint), nullptr);

  glGenBuffers(1, &b.InstanceVbo);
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

  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void TGLRenderer::Release() {
  if (!FInitialized) return;
  for (TKindBuffers& b : FKinds) {
    glDeleteVertexArrays(1, &b.Vao);
    glDeleteBuffers(1, &b.MeshVbo);
    glDeleteBuffers(1, &b.InstanceVbo);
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
    if (instances.empty()) continue;
    glBindBuffer(GL_ARRAY_BUFFER, b.InstanceVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(TShapeInstance)),
                 instances.data(), GL_STATIC_DRAW);
  }
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  FUploadedRevision = List.Revision;
  ++FUploadCount;
}

void TGLRenderer::Render(const TRenderList& List, const TMatrix& View, const TMatrix& Projection) {
  FDrawCalls = 0;
  if (!FInitialized) return;
  if (List.Revision != FUploadedRevision) Upload(List);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDisable(GL_CULL_FACE);  // matrices may mirror, and faces are seen from both sides

  FProgram->bind();
  // Row-major storage of a row-vector matrix is column-major storage of its column-vector form.
  glUniformMatrix4fv(FViewLoc, 1, GL_FALSE, &View.M[0][0]);
  glUniformMatrix4fv(FProjectionLoc, 1, GL_FALSE, &Projection.M[0][0]);
  if (List.HasLight) {
    const TVector light = VectorTransform(PointMake(List.LightPosition[0], List.LightPosition[1], List.LightPosition[2]), View);
    glUniform3f(FLightLoc, light[0], light[1], light[2]);
  } else {
    glUniform3f(FLightLoc, 0, 0, 0);
  }
  glUniform1f(FAmbientLoc, Ambient);
  glUniform1f(FDiffuseLoc, Diffuse);

  for (const TKindBuffers& b : FKinds) {
    if (b.InstanceCount == 0) continue;
    glBindVertexArray(b.Vao);
    glUniform1i(FLitLoc, b.Primitive == GL_TRIANGLES ? 1 : 0);
    glDrawArraysInstanced(b.Primitive, 0, b.VertexCount, b.InstanceCount);
    ++FDrawCalls;
  }
  glBindVertexArray(0);
  FProgram->release();
}
