#pragma once
// TVVariableFractal: a V-variable fractal (superIFS) and its iteration.
//
// The definition is a list of IFSs, two index selectors, a buffer factory, the number V of
// buffers and the initial shape. Init gives each of the V current buffers the initial shape.
// Each Iterate makes V new buffers: for each it draws one IFS (IFSSelector), and for each map
// of that IFS one buffer of the previous generation (BufferSelector), and records the draws as
// one grove of the history. Render(m, lambda) rebuilds the new buffers of iteration m from the
// recorded draws, every map taken at lambda, so any iteration can be drawn again at any lambda
// without a new draw. Every generation stays alive until the next Init, a change of
// BufferCount or destruction; then each buffer is handed back to its factory exactly once.
//
// The plain references (IFSSelector, BufferSelector, BufferFactory, InitialTransform) follow
// the free notification of what they name, through a notifier the fractal owns: a freed
// component is forgotten, and when the factory that made the fractal's buffers is freed, the
// fractal first hands every buffer back to it and is then no longer initialised.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Buffer.h"
#include "platform/Component.h"
#include "platform/FreeNotifier.h"

class TComponentReferences;
class TIFS;
class TSelector;
class TTransformation;

class TVVariableFractal : public TComponent {
  QM_CLASS(TVVariableFractal, TComponent)

  // The virtual constructor: no IFSs, selectors, factory or initial transform; BufferCount 0,
  // InitialShape shTetraeder, not initialised.
  explicit TVVariableFractal(TComponent* AOwner);
  // Create(AOwner), then BufferCount := ABufferCount (entries empty, not initialised), one IFSs
  // item per element of AIFSs (a nil element gives an empty item), and the three references.
  static TVVariableFractal* CreateWith(TComponent* AOwner, int32_t ABufferCount, TBufferFactory* ABufferFactory,
                                       const std::vector<TIFS*>& AIFSs, TSelector* ABufferSelector,
                                       TSelector* AIFSSelector);

  // Published properties.
  TComponentReferences* IFSs() const { return FIFSs.get(); }
  // The own list takes over copies of AValue's items (the list object stays the same).
  void SetIFSs(TComponentReferences* AValue);
  TSelector* IFSSelector() const { return FIFSSelector.Get(); }
  void SetIFSSelector(TSelector* AValue);
  TSelector* BufferSelector() const { return FBufferSelector.Get(); }
  void SetBufferSelector(TSelector* AValue);
  TBufferFactory* BufferFactory() const { return FBufferFactory.Get(); }
  // While the fractal holds buffers made by another factory, it hands them all back to that
  // factory first and is then no longer initialised.
  void SetBufferFactory(TBufferFactory* AValue);
  int32_t GetBufferCount() const { return static_cast<int32_t>(FBuffers.size()); }
  // Sets V: a new count hands every buffer back and leaves the fractal not initialised; the
  // current count changes nothing. A negative count and one above MaxBufferCount are refused
  // with EPropertyError.
  void SetBufferCount(int32_t AValue);
  static constexpr int32_t MaxBufferCount = 65536;
  T3DShape InitialShape() const { return FInitialShape; }
  void SetInitialShape(T3DShape AValue) { FInitialShape = AValue; }
  TTransformation* InitialTransform() const { return FInitialTransform.Get(); }
  void SetInitialTransform(TTransformation* AValue);

  // True after Init; False after creation, a change of BufferCount, and the loss of the
  // buffers (their factory freed or replaced).
  bool Initialized() const { return FInitialized; }
  // The number of iterations since Init, equal to the number of history records.
  int32_t IterationCount() const { return FIterationCount; }

  // Hands back every buffer, empties the history and gives V new buffers the initial shape.
  void Init();
  // One iteration: draws and records the choices and makes V new buffers, which become the
  // current ones; with doRender they are rendered at lambda 1. On an error the fractal is left
  // as it was (the new buffers are handed back, no record is added).
  void Iterate(bool doRender);
  // Rebuilds the new buffers of iteration AIteration from its recorded choices, each map taken
  // at lambda. Nothing is rendered before the first iteration; an index outside the history
  // raises "List index (%d) out of bounds".
  void Render(int32_t AIteration, float lambda);
  void RenderLast(float lambda) { Render(FIterationCount - 1, lambda); }
  void RenderLastFull() { RenderLast(1.0f); }

  // Current buffer AIndex, 0 <= AIndex < BufferCount (unchecked): nil while the fractal is not initialised,
  // after Init the initial buffers, after each iteration the buffers it made.
  TBuffer* GetBuffer(int32_t AIndex) const { return FBuffers[static_cast<size_t>(AIndex)]; }
  // The history record of iteration AIndex; "List index (%d) out of bounds" outside the history.
  const TGrove& GetGrove(int32_t AIndex) const;
  // The IFS of item AIndex of IFSs, nil for an empty item; the list's index error for a bad AIndex.
  TIFS* GetIFS(int32_t AIndex) const;
  // The number of IFSs items, empty ones included.
  int32_t IFSCount() const;
  // The input buffers of iteration AIndex.
  const TBufferArray& GroveInputBuffers(int32_t AIndex) const { return GetGrove(AIndex).Buffers; }
  // The output buffers of iteration AIndex: the input of iteration AIndex+1, or the current buffers.
  const TBufferArray& GroveOutputBuffers(int32_t AIndex) const;

protected:
  ~TVVariableFractal() override;

  // Hands every buffer of the fractal back to the factory that made it, once: the history's
  // input arrays are emptied, the current entries set to nil (BufferCount is unchanged).
  void FreeBuffers();
  // Appends an empty record to the history and returns it.
  TGrove* NewGrove();
  // Frees every history record; hands nothing back and leaves IterationCount alone.
  void ClearHistory();

private:
  // A component the fractal refers to is being freed (it is still wholly alive).
  void ReferenceFreed(TComponent* AComponent);
  // The IFSs the next iteration may draw include one with maps.
  bool AnyIFSHasMaps() const;
  // Raises "%s: no %s is set" when AReference is nil.
  void Require(const void* AReference, const char* AWhat) const;
  void RequireInitialized() const;
  // Hands fresh buffers that did not become part of the fractal back to AFactory, while an
  // error is on its way to the caller.
  static void ReleaseFresh(TBufferFactory* AFactory, const TBufferArray& ABuffers) noexcept;

  // Counts the references below; created first, freed last.
  TOwnedPtr<TFreeNotifier> FNotifier;
  TOwnedPtr<TComponentReferences> FIFSs;
  TComponentReference<TSelector> FIFSSelector{FNotifier.get()};
  TBufferArray FBuffers;
  TComponentReference<TSelector> FBufferSelector{FNotifier.get()};
  TComponentReference<TBufferFactory> FBufferFactory{FNotifier.get()};
  bool FInitialized = false;
  T3DShape FInitialShape;
  TComponentReference<TTransformation> FInitialTransform{FNotifier.get()};
  std::vector<std::unique_ptr<TGrove>> FHistory;
  int32_t FIterationCount = 0;
  // The factory that made the buffers the fractal holds; nil while it holds none.
  TComponentReference<TBufferFactory> FBufferMaker{FNotifier.get()};
};
