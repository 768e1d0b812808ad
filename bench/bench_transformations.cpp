// ComputeMatrix of each kind of transformation, and of a compound of four members: the work
// done for every map placement of every rendered buffer on every animation frame.
#include <benchmark/benchmark.h>

#include "engine/ElementaryTransformations.h"
#include "engine/Transformation.h"
#include "platform/DataModule.h"

namespace {

// Members are initialised in declaration order, so Root must stay first: each transformation below
// is created with Root as its owner.
struct TDocument {
  TOwnedPtr<TDataModule> Root{new TDataModule(nullptr)};
  TPointContraction* Contraction = TPointContraction::CreateWith(Root.get(), PointMake(0.5f, -0.2f, 0.3f), 0.5f);
  TTranslation* Translation = new TTranslation(Root.get());
  TRotation* Rotation = new TRotation(Root.get());
  TScaling* Scaling = new TScaling(Root.get());
  TCompoundTransformation* Compound = new TCompoundTransformation(Root.get());

  TDocument() {
    Translation->Translation()->SetVector(VectorMake(1, 2, 3));
    Rotation->Axis()->SetVector(VectorMake(1, 2, 3));
    Rotation->SetAngle(70);
    Scaling->Scale()->SetVector(VectorMake(2, 3, 4));
    // The compound gets four items, which refer in turn to the contraction, translation, rotation
    // and scaling.
    for (TTransformation* t : {static_cast<TTransformation*>(Contraction), static_cast<TTransformation*>(Translation),
                               static_cast<TTransformation*>(Rotation), static_cast<TTransformation*>(Scaling)})
      Compound->Transformations()->Add()->SetComponent(t);
  }
};

// The function-local static is built on the first call and shared by every benchmark, so setting
// up the document stays outside the timed loops.
TDocument& Document() {
  static TDocument document;
  return document;
}

template <class Pick>
void ComputeMatrix(benchmark::State& AState, Pick APick) {
  TTransformation* t = APick(Document());
  float lambda = 0.25f;
  for (auto _ : AState) {
    TMatrix m = t->ComputeMatrix(lambda);
    benchmark::DoNotOptimize(m);
    // Lambda runs from 0.25 up in steps of 1/64 and reaches 1 exactly after 48 steps; the next
    // value is 0, and from then on it cycles from 0 to 1.
    lambda = lambda < 1 ? lambda + 1.0f / 64 : 0;  // as an animation does
  }
}

// Each capture passes a lambda that picks the transformation to time, and the second argument
// names the run.
BENCHMARK_CAPTURE(ComputeMatrix, PointContraction, [](TDocument& d) -> TTransformation* { return d.Contraction; });
BENCHMARK_CAPTURE(ComputeMatrix, Translation, [](TDocument& d) -> TTransformation* { return d.Translation; });
BENCHMARK_CAPTURE(ComputeMatrix, Rotation, [](TDocument& d) -> TTransformation* { return d.Rotation; });
BENCHMARK_CAPTURE(ComputeMatrix, Scaling, [](TDocument& d) -> TTransformation* { return d.Scaling; });
BENCHMARK_CAPTURE(ComputeMatrix, CompoundOfFour, [](TDocument& d) -> TTransformation* { return d.Compound; });

}  // namespace

BENCHMARK_MAIN();
