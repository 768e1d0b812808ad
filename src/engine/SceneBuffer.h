#pragma once
// Buffers realised as scene subtrees, and their factory.
//
// A T3DGLSceneBuffer is an invisible root container (a TGLDummyCube in no scene and without
// owner) whose children are the buffer's content: after Initialize one initial shape coloured
// by the buffer's number, after AddTransformed proxies of other buffers' roots, each placed by
// one map. Buffers thus form a directed acyclic graph of proxies that the traversal walks
// afresh every frame; no geometry is copied.
//
// T3DGLSceneBufferFactory makes these buffers and takes them back. A buffer that was ever
// shown through a proxy is not destroyed when it comes back: the factory keeps it until every
// buffer it made is back, then destroys all kept buffers at once.
#include <cstdint>
#include <vector>

#include "engine/Buffer.h"
#include "platform/TypeInfo.h"
#include "scene/Material.h"

class TGLDummyCube;
class TGLLimitProxyObject;

enum T3DShape : int32_t {
  shTetraeder,  // a regular tetrahedron of edge 1 centred on the origin, apex up (+Y)
  shCube,       // the cube of edge 1 centred on the origin
  shLine,       // a segment of length 1 along y, from (0, -0.5, 1) to (0, 0.5, 1)
};
QM_ENUM_TYPE(T3DShape, "shTetraeder", "shCube", "shLine")

// The colour of buffer number AIndex (0 or more): red, green, blue, cyan, magenta, yellow by
// AIndex mod 6.
TGLColor BufferColor(int32_t AIndex);

class T3DGLSceneBuffer : public TBuffer {
  QM_CLASS(T3DGLSceneBuffer, TBuffer)

  T3DGLSceneBuffer();

  // The container whose children are the content; the master of every proxy of this buffer.
  TGLDummyCube* RootObject() const { return FRootObject.get(); }
  // How many proxies NewProxy has ever made; freeing a proxy does not lower it.
  int32_t ProxyCount() const { return FProxyCount; }

  // A new proxy of this buffer, without owner and parent: the caller adds it somewhere and
  // places it.
  TGLLimitProxyObject* NewProxy();

  // Frees the content. Proxies of this buffer elsewhere stay and show what it holds next.
  void Clear() override;
  // Adds the shape AShape in the colour of AIndex as the last child. With ATransform the
  // shape's whole matrix is ATransform's matrix at lambda 1 (the tetrahedron is then not
  // centred first).
  void Initialize(int32_t AIndex, T3DShape AShape, TTransformation* ATransform) override;
  // Adds a proxy of ASource (a T3DGLSceneBuffer) placed by ATransformation at lambda as the
  // last child.
  void AddTransformed(TTransformation* ATransformation, TBuffer* ASource, float lambda) override;

protected:
  // Frees the root and everything below it; proxies elsewhere that show it lose their master.
  ~T3DGLSceneBuffer() override;

private:
  TOwnedPtr<TGLDummyCube> FRootObject;
  int32_t FProxyCount = 0;
};

class T3DGLSceneBufferFactory : public TBufferFactory {
  QM_CLASS(T3DGLSceneBufferFactory, TBufferFactory)

  explicit T3DGLSceneBufferFactory(TComponent* AOwner) : TBufferFactory(AOwner) {}

  // A new T3DGLSceneBuffer; the live count goes up.
  TBuffer* CreateBuffer() override;
  // nil: nothing. Otherwise (a T3DGLSceneBuffer, else "Invalid type cast") the buffer is freed
  // at once when it was never shown, else kept; the live count goes down, and when it reaches
  // 0 every kept buffer is freed, in the order they came back.
  void ReleaseBuffer(TBuffer* ABuffer) override;

  // Buffers made minus non-nil buffers handed back, never below 0.
  int32_t LiveCount() const { return FLiveCount; }
  // The buffers handed back while shown, still alive, in the order they came back.
  const std::vector<T3DGLSceneBuffer*>& KeptBuffers() const { return FKeptBuffers; }

protected:
  // Frees the kept buffers. Buffers still out are not the factory's to free.
  ~T3DGLSceneBufferFactory() override;

private:
  void FreeKeptBuffers();

  std::vector<T3DGLSceneBuffer*> FKeptBuffers;
  int32_t FLiveCount = 0;
};
