// The default document's MixedSierpinski (V = 5, two IFSs of four point contractions, one
// uniform selector in both roles) over scene buffers:
//   BM_Step:       one Step as the main window runs it, Iterate(false) then RenderLastFull,
//                  with the memory each step adds (mallinfo2) and the scene objects it adds;
//   BM_Frame/k:    one frame after k steps: the scene (a light and one limit proxy per current
//                  buffer) collected by the scene traversal into a render list.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <memory>
#include <string_view>

#include "app/SceneLayout.h"
#include "document/DefaultDocument.h"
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

}  // namespace

BENCHMARK_MAIN();
