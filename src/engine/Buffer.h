#pragma once
// Buffers of a V-variable fractal and the factory that makes them, and the records of one
// iteration's random choices.
//
// A buffer holds one fractal shape: the initial shape, or the union of placed views of other
// buffers. The fractal only clears, initialises and adds to buffers; what a buffer is made of
// is its class's business (SceneBuffer.h realises buffers as scene subtrees). Buffers belong to
// the factory that made them: the fractal hands each one back exactly once, and the factory
// decides when it is destroyed.
#include <cstdint>
#include <vector>

#include "engine/Selectors.h"
#include "platform/Component.h"

class TTransformation;

// The initial shape of a fractal's buffers. Its values and their names for the document are
// declared with the scene buffers (SceneBuffer.h), which give each value its geometry.
enum T3DShape : int32_t;

class TBuffer : public TObject {
  QM_CLASS(TBuffer, TObject)

  TBuffer() = default;

  // Removes all content: the buffer then shows nothing.
  virtual void Clear();
  // Gives a new, empty buffer its initial content: AShape for buffer number AIndex, placed by
  // ATransform's matrix at lambda 1 when ATransform is set.
  virtual void Initialize(int32_t AIndex, T3DShape AShape, TTransformation* ATransform);
  // Adds a view of ASource's content placed by ATransformation's matrix at lambda. Earlier
  // content stays, so after several calls the buffer shows the union.
  virtual void AddTransformed(TTransformation* ATransformation, TBuffer* ASource, float lambda);

protected:
  ~TBuffer() override = default;
};

// Buffer number i at position i. The array does not own its buffers.
using TBufferArray = std::vector<TBuffer*>;

// The recorded choices for one new buffer of an iteration.
struct TFunctionTree {
  // Position in the fractal's IFSs of the IFS drawn for the buffer (0 when nothing was drawn).
  int32_t IFSIndex = 0;
  // Entry j: the position, among the iteration's input buffers, of the buffer that map j of
  // the IFS places. Empty when no buffer draw was made.
  TIntegerArray BufferIndices;
};

// The history record of one iteration.
struct TGrove {
  // One tree per new buffer, in buffer order.
  std::vector<TFunctionTree> Trees;
  // The iteration's input buffers: the initial buffers for iteration 0, else the new buffers of
  // the iteration before.
  TBufferArray Buffers;
};

// Makes buffers and takes them back. The base class is a registered document class whose two
// operations raise "Abstract method called".
class TBufferFactory : public TComponent {
  QM_CLASS(TBufferFactory, TComponent)

  explicit TBufferFactory(TComponent* AOwner) : TComponent(AOwner) {}

  // A new, empty buffer, which belongs to this factory.
  virtual TBuffer* CreateBuffer();
  // Takes back a buffer CreateBuffer made; nil is accepted and ignored. The factory decides
  // when the buffer is destroyed: other buffers may still show it.
  virtual void ReleaseBuffer(TBuffer* ABuffer);

  // Stores one new buffer in every entry, in position order. Old entries are overwritten
  // without being handed back; the length does not change.
  void FillBuffers(TBufferArray& ABuffers);
  // Hands every entry back, in position order, empty entries included. The array is unchanged.
  void ReleaseBuffers(const TBufferArray& ABuffers);

protected:
  ~TBufferFactory() override = default;
};
