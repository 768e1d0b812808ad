#include "engine/VVariableFractal.h"

#include <algorithm>
#include <utility>

#include "engine/ComponentReferences.h"
#include "engine/IFS.h"
#include "engine/SceneBuffer.h"
#include "engine/Selectors.h"
#include "engine/Transformation.h"
#include "platform/Debug.h"
#include "platform/Exceptions.h"
#include "platform/Format.h"
#include "platform/ScopeGuard.h"
#include "platform/TypeInfo.h"

QM_IMPLEMENT_COMPONENT(TVVariableFractal)

void TVVariableFractal::DeclareProperties(TPropertyList& AList) {
  AList.Add("IFSs", &TVVariableFractal::IFSs, &TVVariableFractal::SetIFSs);
  AList.Add("IFSSelector", &TVVariableFractal::IFSSelector, &TVVariableFractal::SetIFSSelector);
  AList.Add("BufferSelector", &TVVariableFractal::BufferSelector, &TVVariableFractal::SetBufferSelector);
  AList.Add("BufferFactory", &TVVariableFractal::BufferFactory, &TVVariableFractal::SetBufferFactory);
  AList.Add("BufferCount", &TVVariableFractal::GetBufferCount, &TVVariableFractal::SetBufferCount).Default(0);
  AList.Add("InitialShape", &TVVariableFractal::FInitialShape, &TVVariableFractal::FInitialShape).Default(shTetraeder);
  AList.Add("InitialTransform", &TVVariableFractal::InitialTransform, &TVVariableFractal::SetInitialTransform);
}

TVVariableFractal::TVVariableFractal(TComponent* AOwner)
    : TComponent(AOwner), FNotifier(new TFreeNotifier(nullptr)), FInitialShape(shTetraeder) {
  FNotifier->OnFreed = TComponentEvent(this, &TVVariableFractal::ReferenceFreed);
  FIFSs.reset(new TComponentReferences(this, TIFS::StaticClass()));
}

TVVariableFractal* TVVariableFractal::CreateWith(TComponent* AOwner, int32_t ABufferCount,
                                                 TBufferFactory* ABufferFactory, const std::vector<TIFS*>& AIFSs,
                                                 TSelector* ABufferSelector, TSelector* AIFSSelector) {
  TOwnedPtr<TVVariableFractal> fractal(new TVVariableFractal(AOwner));
  // A fresh fractal holds no buffers: only the length changes.
  fractal->SetBufferCount(ABufferCount);
  for (TIFS* ifs : AIFSs) fractal->FIFSs->Add()->SetComponent(ifs);
  fractal->SetBufferFactory(ABufferFactory);
  fractal->SetBufferSelector(ABufferSelector);
  fractal->SetIFSSelector(AIFSSelector);
  return fractal.release();
}

TVVariableFractal::~TVVariableFractal() {
  // The buffers go back before the history is freed. A destructor must not throw: a factory
  // that refuses one of its own buffers keeps the rest as well.
  try {
    FreeBuffers();
  } catch (...) {
  }
  ClearHistory();
  FIFSs.reset();
}

// --- References ---------------------------------------------------------------------------

void TVVariableFractal::SetIFSs(TComponentReferences* AValue) {
  if (AValue == FIFSs.get()) return;
  FIFSs->Assign(AValue);
}

void TVVariableFractal::SetIFSSelector(TSelector* AValue) { FIFSSelector.Set(AValue); }

void TVVariableFractal::SetBufferSelector(TSelector* AValue) { FBufferSelector.Set(AValue); }

void TVVariableFractal::SetInitialTransform(TTransformation* AValue) { FInitialTransform.Set(AValue); }

void TVVariableFractal::SetBufferFactory(TBufferFactory* AValue) {
  if (AValue == FBufferFactory) return;
  // Buffers go back only to the factory that made them.
  if (FBufferMaker && FBufferMaker != AValue) {
    FreeBuffers();
    FInitialized = false;
  }
  FBufferFactory.Set(AValue);
}

void TVVariableFractal::ReferenceFreed(TComponent* AComponent) {
  // The factory is still wholly alive here: it takes its buffers back before it goes.
  if (AComponent == FBufferMaker) {
    FreeBuffers();
    FInitialized = false;
  }
  FBufferFactory.Forget(AComponent);
  FIFSSelector.Forget(AComponent);
  FBufferSelector.Forget(AComponent);
  FInitialTransform.Forget(AComponent);
}

void TVVariableFractal::Require(const void* AReference, const char* AWhat) const {
  if (!AReference) throw EInvalidOperation(Format("%s: no %s is set", {Name(), AWhat}));
}

void TVVariableFractal::RequireInitialized() const {
  if (!FInitialized) throw EInvalidOperation(Format("%s: not initialised", {Name()}));
}

// --- Buffers and history ------------------------------------------------------------------

void TVVariableFractal::SetBufferCount(int32_t AValue) {
  if (AValue == GetBufferCount()) return;
  if (AValue < 0) throw EPropertyError(Format("%s: BufferCount cannot be negative (%d)", {Name(), AValue}));
  // Every buffer is a scene subtree made at each Init and Iterate: a count beyond this would
  // exhaust memory long before anything could be shown (and a document may ask for any count).
  if (AValue > MaxBufferCount)
    throw EPropertyError(Format("%s: BufferCount cannot be above %d (%d)", {Name(), MaxBufferCount, AValue}));
  FreeBuffers();
  FBuffers.assign(static_cast<size_t>(AValue), nullptr);
  FInitialized = false;
}

void TVVariableFractal::FreeBuffers() {
  // The fractal lets go of every array first, so that it refers to no handed-back buffer even
  // when the factory raises on the way.
  TBufferFactory* maker = FBufferMaker.Get();
  FBufferMaker.Set(nullptr);
  std::vector<TBufferArray> generations;
  generations.reserve(FHistory.size() + 1);
  for (auto& grove : FHistory) generations.push_back(std::exchange(grove->Buffers, {}));
  generations.push_back(FBuffers);
  std::fill(FBuffers.begin(), FBuffers.end(), nullptr);
  if (!maker) return;
  for (const TBufferArray& generation : generations) maker->ReleaseBuffers(generation);
}

void TVVariableFractal::ReleaseFresh(TBufferFactory* AFactory, const TBufferArray& ABuffers) noexcept {
  try {
    for (TBuffer* buffer : ABuffers)
      if (buffer) AFactory->ReleaseBuffer(buffer);
  } catch (...) {
    // Already unwinding from the first error; that one is what the caller hears of.
  }
}

TGrove* TVVariableFractal::NewGrove() {
  FHistory.push_back(std::make_unique<TGrove>());
  return FHistory.back().get();
}

void TVVariableFractal::ClearHistory() { FHistory.clear(); }

// --- Queries ------------------------------------------------------------------------------

const TGrove& TVVariableFractal::GetGrove(int32_t AIndex) const {
  if (AIndex < 0 || static_cast<size_t>(AIndex) >= FHistory.size()) ListIndexError(AIndex);
  return *FHistory[static_cast<size_t>(AIndex)];
}

const TBufferArray& TVVariableFractal::GroveOutputBuffers(int32_t AIndex) const {
  GetGrove(AIndex);
  return AIndex + 1 < FIterationCount ? GetGrove(AIndex + 1).Buffers : FBuffers;
}

TIFS* TVVariableFractal::GetIFS(int32_t AIndex) const {
  return static_cast<TIFS*>(FIFSs->GetItem(AIndex)->Component());
}

int32_t TVVariableFractal::IFSCount() const { return FIFSs->Count(); }

bool TVVariableFractal::AnyIFSHasMaps() const {
  for (int32_t i = 0; i < IFSCount(); ++i) {
    TIFS* ifs = GetIFS(i);
    if (ifs && ifs->TransformCount() > 0) return true;
  }
  return false;
}

// --- Commands -----------------------------------------------------------------------------

void TVVariableFractal::Init() {
  DebugLn(Format("%s: Init()", {Name()}));
  const size_t v = FBuffers.size();
  if (v > 0) Require(FBufferFactory, "BufferFactory");
  FreeBuffers();
  ClearHistory();
  FIterationCount = 0;
  FInitialized = false;
  TBufferFactory* factory = FBufferFactory;
  TBufferArray fresh(v, nullptr);
  {
    const TFailureGuard releaseFresh([&] { ReleaseFresh(factory, fresh); });
    if (v > 0) factory->FillBuffers(fresh);
    for (size_t i = 0; i < v; ++i)
      if (fresh[i]) fresh[i]->Initialize(static_cast<int32_t>(i), FInitialShape, FInitialTransform);
  }
  FBuffers = std::move(fresh);
  if (v > 0) FBufferMaker.Set(factory);
  FInitialized = true;
}

void TVVariableFractal::Iterate(bool doRender) {
  DebugLn(Format("%s: Iterate(doRender: %s)", {Name(), doRender}));
  RequireInitialized();
  const int32_t v = GetBufferCount();
  const int32_t ifsCount = IFSCount();
  // Every reference the iteration may need is checked before anything is drawn or made.
  if (v > 0) Require(FBufferFactory, "BufferFactory");
  if (ifsCount > 0) Require(FIFSSelector, "IFSSelector");
  if (v > 0 && AnyIFSHasMaps()) Require(FBufferSelector, "BufferSelector");

  TBufferFactory* factory = FBufferFactory;
  std::vector<TFunctionTree> trees(static_cast<size_t>(v));
  TBufferArray fresh(static_cast<size_t>(v), nullptr);
  {
    const TFailureGuard releaseFresh([&] { ReleaseFresh(factory, fresh); });
    if (v > 0) factory->FillBuffers(fresh);
    if (ifsCount > 0) {
      // One IFS draw for all new buffers, then one buffer draw per new buffer whose IFS has maps.
      const TIntegerArray draws = FIFSSelector->Select(v, ifsCount);
      const size_t n = std::min(draws.size(), trees.size());
      for (size_t i = 0; i < n; ++i) trees[i].IFSIndex = draws[i];
      for (size_t i = 0; i < n; ++i) {
        TIFS* ifs = GetIFS(draws[i]);
        const int32_t maps = ifs ? ifs->TransformCount() : 0;
        if (maps > 0) trees[i].BufferIndices = FBufferSelector->Select(maps, v);
      }
    }
  }

  TGrove* grove = NewGrove();
  grove->Trees = std::move(trees);
  grove->Buffers = std::exchange(FBuffers, std::move(fresh));
  ++FIterationCount;
  if (!doRender) return;
  // A failed render takes the iteration back: the new buffers go, the previous ones return.
  const TFailureGuard takeBack([&] {
    TBufferArray made = std::exchange(FBuffers, std::move(FHistory.back()->Buffers));
    FHistory.pop_back();
    --FIterationCount;
    ReleaseFresh(factory, made);
  });
  RenderLastFull();
}

void TVVariableFractal::Render(int32_t AIteration, float lambda) {
  DebugLn(Format("%s: Render(AIteration = %d, lambda: %f)", {Name(), AIteration, lambda}));
  RequireInitialized();
  if (FIterationCount <= 0) return;
  const TGrove& grove = GetGrove(AIteration);
  const TBufferArray& sources = GroveInputBuffers(AIteration);
  const TBufferArray& targets = GroveOutputBuffers(AIteration);
  const size_t count = std::min({grove.Trees.size(), FBuffers.size(), targets.size()});
  const int32_t ifsCount = IFSCount();
  for (size_t i = 0; i < count; ++i) {
    TBuffer* target = targets[i];
    if (!target) continue;
    target->Clear();
    // The recorded positions apply to the IFSs and maps as they are now: a position beyond
    // the list or an empty item gives an empty buffer, an empty map is skipped.
    const TFunctionTree& tree = grove.Trees[i];
    if (tree.IFSIndex < 0 || tree.IFSIndex >= ifsCount) continue;
    TIFS* ifs = GetIFS(tree.IFSIndex);
    if (!ifs) continue;
    const size_t maps = std::min(static_cast<size_t>(std::max(ifs->TransformCount(), 0)), tree.BufferIndices.size());
    for (size_t j = 0; j < maps; ++j) {
      TTransformation* map = ifs->GetTransform(static_cast<int32_t>(j));
      if (!map) continue;
      const int32_t source = tree.BufferIndices[j];
      if (source < 0 || static_cast<size_t>(source) >= sources.size()) ListIndexError(source);
      if (sources[static_cast<size_t>(source)])
        target->AddTransformed(map, sources[static_cast<size_t>(source)], lambda);
    }
  }
  DebugLn(Format("%s: Render: done", {Name()}));
}
