#include "engine/SceneBuffer.h"

#include <bit>
#include <utility>

#include "engine/LimitProxy.h"
#include "engine/Transformation.h"
#include "platform/Exceptions.h"
#include "platform/Format.h"
#include "scene/SceneObjects.h"
#include "scene/Shapes.h"

QM_IMPLEMENT_CLASS(T3DGLSceneBuffer)
QM_IMPLEMENT_COMPONENT(T3DGLSceneBufferFactory)

namespace {

// The tetrahedron of edge 1 as a three-sided cone: the height is the Single nearest the square
// root of 2/3, the base radius the one nearest 1 / sqrt(3); a quarter of the height up puts the
// centroid on the origin (apex (0, 0.6124, 0), base at y = -0.2041).
constexpr float TetraHeight = 0.81649661f;
constexpr float TetraRadius = 0.57735026f;
constexpr float TetraLift = 0.20412415f;
static_assert(std::bit_cast<uint32_t>(TetraHeight) == 0x3F5105ECu);
static_assert(std::bit_cast<uint32_t>(TetraRadius) == 0x3F13CD3Au);
static_assert(std::bit_cast<uint32_t>(TetraLift) == 0x3E5105ECu);

constexpr float BufferColors[6][4] = {
    {1, 0, 0, 1},  // red
    {0, 1, 0, 1},  // green
    {0, 0, 1, 1},  // blue
    {0, 1, 1, 1},  // cyan
    {1, 0, 1, 1},  // magenta
    {1, 1, 0, 1},  // yellow
};

TOwnedPtr<TGLCustomSceneObject> MakeShape(T3DShape AShape, const TGLColor& AColor) {
  switch (AShape) {
    case shTetraeder: {
      TOwnedPtr<TGLCone> cone(new TGLCone(nullptr));
      cone->SetHeight(TetraHeight);
      cone->SetBottomRadius(TetraRadius);
      cone->SetSlices(3);
      cone->SetStacks(1);
      cone->Translate(0, TetraLift, 0);
      return cone;
    }
    case shCube:
      return TOwnedPtr<TGLCustomSceneObject>(new TGLCube(nullptr));
    case shLine: {
      TOwnedPtr<TGLLines> lines(new TGLLines(nullptr));
      lines->AddNode(0, -0.5f, 1);
      lines->AddNode(0, 0.5f, 1);
      lines->SetSplineMode(lsmLines);
      lines->SetNodesAspect(lnaInvisible);
      lines->LineColor() = AColor;
      return lines;
    }
  }
  throw EConvertError(Format("Invalid initial shape %d", {static_cast<int>(AShape)}));
}

}  // namespace

TGLColor BufferColor(int32_t AIndex) {
  const int row = ((AIndex % 6) + 6) % 6;
  const float* c = BufferColors[row];
  return TGLColor(c[0], c[1], c[2], c[3]);
}

// T3DGLSceneBuffer

void T3DGLSceneBuffer::DeclareProperties(TPropertyList&) {}

T3DGLSceneBuffer::T3DGLSceneBuffer() : FRootObject(new TGLDummyCube(nullptr)) {}

T3DGLSceneBuffer::~T3DGLSceneBuffer() = default;

TGLLimitProxyObject* T3DGLSceneBuffer::NewProxy() {
  TOwnedPtr<TGLLimitProxyObject> proxy(new TGLLimitProxyObject(nullptr));
  proxy->SetMasterObject(FRootObject.get());
  ++FProxyCount;
  return proxy.release();
}

void T3DGLSceneBuffer::Clear() { FRootObject->DeleteChildren(); }

void T3DGLSceneBuffer::Initialize(int32_t AIndex, T3DShape AShape, TTransformation* ATransform) {
  const TGLColor color = BufferColor(AIndex);
  TOwnedPtr<TGLCustomSceneObject> shape = MakeShape(AShape, color);
  shape->Material().FrontProperties().Diffuse() = color;
  // The transform replaces the whole local matrix, the tetrahedron's lift included.
  if (ATransform) shape->SetMatrix(ATransform->GetMatrix());
  HandOver(std::move(shape), FRootObject.get(), &TGLBaseSceneObject::AddChild);
}

void T3DGLSceneBuffer::AddTransformed(TTransformation* ATransformation, TBuffer* ASource, float lambda) {
  if (!ASource) InvalidCastError();
  T3DGLSceneBuffer* source = ASource->As<T3DGLSceneBuffer>();
  // The matrix first: a map that fails to compute leaves both buffers as they were.
  const TMatrix matrix = ATransformation->ComputeMatrix(lambda);
  TGLLimitProxyObject* placed =
      HandOver(TOwnedPtr<TGLLimitProxyObject>(source->NewProxy()), FRootObject.get(), &TGLBaseSceneObject::AddChild);
  placed->SetMatrix(matrix);
}

// T3DGLSceneBufferFactory

void T3DGLSceneBufferFactory::DeclareProperties(TPropertyList&) {}

T3DGLSceneBufferFactory::~T3DGLSceneBufferFactory() { FreeKeptBuffers(); }

TBuffer* T3DGLSceneBufferFactory::CreateBuffer() {
  auto* buffer = new T3DGLSceneBuffer();
  ++FLiveCount;
  return buffer;
}

void T3DGLSceneBufferFactory::ReleaseBuffer(TBuffer* ABuffer) {
  if (!ABuffer) return;
  T3DGLSceneBuffer* buffer = ABuffer->As<T3DGLSceneBuffer>();
  // A shown buffer may still be drawn through its proxies: it stays until all are back.
  if (buffer->ProxyCount() > 0) FKeptBuffers.push_back(buffer);
  else buffer->Free();
  --FLiveCount;
  if (FLiveCount <= 0) {
    FreeKeptBuffers();
    FLiveCount = 0;
  }
}

void T3DGLSceneBufferFactory::FreeKeptBuffers() {
  std::vector<T3DGLSceneBuffer*> kept = std::exchange(FKeptBuffers, {});
  for (T3DGLSceneBuffer* buffer : kept) buffer->Free();
}
