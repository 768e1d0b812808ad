// The default document's MixedSierpinski (V = 5, two IFSs of four point contractions, one
// uniform selector in both roles) over scene buffers:
//   BM_Step:       one Step as the main window runs it, Iterate(false) then RenderLastFull,
//                  with the memory each step adds (mallinfo2) and the scene objects it adds;
//   BM_Frame/k:    one frame after k steps: the scene (a light and one limit proxy per current
//                  buffer) collected by the scene traversal into a render list.
// And a fractal whose one IFS holds the top of 60 levels of compound maps over a point
// contraction (V = 2), the maps nested two ways:
//   BM_CompoundsInitStep/Chain:   each compound holds the one below it once;
//   BM_CompoundsInitStep/Diamond: each holds the one below it twice, so that 2^60 paths lead
//                                 from the top to the contraction;
// each Init and one Step, animated as the main window steps: Iterate(false), then Render of
// the new iteration at lambda 0 and at 0.5. The diamond is to cost at most twice the chain.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <memory>
#include <string_view>

#include "app/SceneLayout.h"
#include "document/DefaultDocument.h"
#include "engine/ElementaryTransformations.h"
#include "engine/IFS.h"
#include "engine/SceneBuffer.h"
#include "engine/Selectors.h"
#include "engine/Transformation.h"
#include "engine/VVariableFractal.h"
#include "platform/DataModule.h"
#include "platform/Debug.h"
#include "scene/Camera.h"
#include "scene/Scene.h"
#include "scene/Traversal.h"

namespace {

// The default document and its fractal MixedSierpinski.
struct TDocument {
  TOwnedPtr<TDataModule> Root{BuildDefaultDocument()};
  TVVariableFractal* Mixed = static_cast<TVVariableFractal*>(Root->FindComponent("MixedSierpinski"));
};

// The debug lines of Init, Iterate and Render go nowhere while a benchmark runs.
struct TQuietDebug {
  TQuietDebug() : FPrevious(SetDebugSink([](std::string_view) {})) {}
  ~TQuietDebug() { SetDebugSink(std::move(FPrevious)); }
  TDebugSink FPrevious;
};

// Scene objects one step adds: per new buffer its root and one proxy per map.
constexpr double SceneObjectsPerStep = 5 * (1 + 4);

void BM_Step(benchmark::State& AState) {
  TQuietDebug quiet;
  const int steps = static_cast<int>(AState.range(0));
  double bytes = 0;
  std::unique_ptr<TDocument> doc;
  for (auto _ : AState) {
    // Building and freeing the document are not part of a step.
    AState.PauseTiming();
    doc.reset();
    doc = std::make_unique<TDocument>();
    doc->Mixed->Init();
    const size_t before = mallinfo2().uordblks;
    AState.ResumeTiming();
    for (int k = 0; k < steps; ++k) {
      doc->Mixed->Iterate(false);
      doc->Mixed->RenderLastFull();
    }
    AState.PauseTiming();
    bytes = double(mallinfo2().uordblks - before) / steps;
    AState.ResumeTiming();
  }
  doc.reset();
  AState.SetItemsProcessed(AState.iterations() * steps);
  AState.counters["bytes_per_step"] = bytes;
  AState.counters["scene_objects_per_step"] = SceneObjectsPerStep;
}
BENCHMARK(BM_Step)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_Frame(benchmark::State& AState) {
  TQuietDebug quiet;
  const int steps = static_cast<int>(AState.range(0));
  TDocument doc;
  doc.Mixed->Init();
  for (int k = 0; k < steps; ++k) {
    doc.Mixed->Iterate(false);
    doc.Mixed->RenderLastFull();
  }
  // The main window's layout: a light, one proxy per current buffer in a row along +X, and
  // the camera looking at the middle of the row.
  TOwnedPtr<TGLScene> scene(new TGLScene(nullptr));
  auto* camera = scene->Cameras()->AddNewChild<TGLCamera>();
  UpdateSceneLayout(scene.get(), camera, doc.Mixed, TSceneLayoutSettings{}, true);
  // The viewer keeps its list from frame to frame: the first frame sizes it.
  TRenderList list;
  CollectRenderList(*scene, *camera, list);
  for (auto _ : AState) {
    CollectRenderList(*scene, *camera, list);
    benchmark::DoNotOptimize(list.Instances[0].data());
  }
  AState.SetItemsProcessed(AState.iterations() * static_cast<int64_t>(list.InstanceCount()));
  AState.counters["shapes_per_frame"] = double(list.InstanceCount());
  AState.counters["shapes_per_s"] =
      benchmark::Counter(double(list.InstanceCount()), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_Frame)->DenseRange(1, 9)->Unit(benchmark::kMillisecond);

// A fractal over ALevels compounds above a point contraction, each holding the one below it
// ACopies times.
struct TCompoundDocument {
  TOwnedPtr<TDataModule> Root{new TDataModule(nullptr)};
  TVVariableFractal* Fractal = nullptr;

  TCompoundDocument(int ALevels, int ACopies) {
    TTransformation* below = TPointContraction::CreateWith(Root.get(), PointMake(0, 1, 0), 0.5f);
    for (int k = 0; k < ALevels; ++k) {
      auto* compound = new TCompoundTransformation(Root.get());
      for (int i = 0; i < ACopies; ++i) compound->Transformations()->Add()->SetComponent(below);
      below = compound;
    }
    auto* factory = new T3DGLSceneBufferFactory(Root.get());
    auto* uniform = new TIIDUniformSelector(Root.get());
    Fractal = TVVariableFractal::CreateWith(Root.get(), 2, factory, {TIFS::CreateWith(Root.get(), {below})}, uniform,
                                            uniform);
    Fractal->SetName("Compounds");
  }
};

void BM_CompoundsInitStep(benchmark::State& AState, int ACopies) {
  TQuietDebug quiet;
  TCompoundDocument doc(60, ACopies);
  for (auto _ : AState) {
    doc.Fractal->Init();
    doc.Fractal->Iterate(false);
    doc.Fractal->RenderLast(0.0f);
    doc.Fractal->RenderLast(0.5f);
  }
  AState.counters["maps"] = 61;
}
BENCHMARK_CAPTURE(BM_CompoundsInitStep, Chain, 1)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_CompoundsInitStep, Diamond, 2)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
