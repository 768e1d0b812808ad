// Writing and reading documents of N objects: groups of four point contractions and one IFS
// that refers to them.
#include <benchmark/benchmark.h>

#include "engine/ElementaryTransformations.h"
#include "engine/IFS.h"
#include "platform/DataModule.h"
#include "platform/Streaming.h"
#include "platform/Strings.h"

namespace {

// Every fifth index (i % 5 == 4) becomes an IFS over the contractions gathered since the previous
// one, and the group is then cleared; indices 0 to 3 give four contractions and index 4 an IFS
// over them. Contractions after the last IFS stay in no IFS.
TDataModule* MakeDocument(int AObjects) {
  auto* root = new TDataModule(nullptr);
  std::vector<TTransformation*> group;
  for (int i = 0; i < AObjects; ++i) {
    if (i % 5 == 4) {
      TIFS::CreateWith(root, group)->SetName("IFS" + std::to_string(i));
      group.clear();
    } else {
      // Dividing by i + 1 keeps i = 0 away from a division by zero: i = 1 gives z = -0.5.
      auto* c = TPointContraction::CreateWith(root, PointMake(0.25f * float(i), 0.5f, -1.0f / float(i + 1)), 0.5f);
      c->SetName("Contraction" + std::to_string(i));
      group.push_back(c);
    }
  }
  return root;
}

// Name lookup for the reader, matched with SameText against the three classes the document uses;
// any other name gives nullptr.
TClass FindClass(std::string_view AName) {
  for (TClass c : {TDataModule::StaticClass(), TPointContraction::StaticClass(), TIFS::StaticClass()})
    if (SameText(c->ClassName(), AName)) return c;
  return nullptr;
}

void BM_WriteDocument(benchmark::State& AState) {
  TOwnedPtr<TDataModule> root(MakeDocument(static_cast<int>(AState.range(0))));
  size_t bytes = 0;
  for (auto _ : AState) {
    // Only the writing is timed; bytes keeps the size of the last text written.
    std::string text = WriteComponentAsText(root.get());
    bytes = text.size();
    benchmark::DoNotOptimize(text);
  }
  AState.counters["bytes"] = static_cast<double>(bytes);
  AState.SetComplexityN(AState.range(0));
}

void BM_ReadDocument(benchmark::State& AState) {
  TOwnedPtr<TDataModule> source(MakeDocument(static_cast<int>(AState.range(0))));
  // The text is made once before the loop, so each iteration times only the reading, and the tree
  // read is freed at the end of that iteration.
  std::string text = WriteComponentAsText(source.get());
  for (auto _ : AState) {
    TOwnedPtr<TComponent> root(ReadComponentFromTextStream(text, FindClass));
    benchmark::DoNotOptimize(root.get());
  }
  AState.SetComplexityN(AState.range(0));
}

BENCHMARK(BM_WriteDocument)->Arg(2500)->Arg(5000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_ReadDocument)->Arg(2500)->Arg(5000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace

BENCHMARK_MAIN();
