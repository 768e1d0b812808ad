// The scene traversal on a scene shaped like a V-variable fractal's: V = 5 buffers, each a
// dummy-cube root; generation 0 holds one tetrahedron cone per buffer, every later generation's
// root holds 4 proxies of randomly chosen previous-generation roots, each contracting by 0.5
// toward one corner of the tetrahedron. The scene shows each current buffer through one proxy,
// so a frame of iteration k collects 5 · 4^k shapes through k + 1 nested proxies.
//
// "x_plain_write" is the traversal's time over the time a plain write of its output takes: the
// same number of records, stored one after another into storage of the same size;
// "x_memset" the same against filling those bytes with memset.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <random>
#include <vector>

#include "scene/Camera.h"
#include "scene/LightSource.h"
#include "scene/Proxy.h"
#include "scene/Scene.h"
#include "scene/Shapes.h"
#include "scene/Traversal.h"

namespace {

constexpr int BufferCount = 5;
constexpr int MapCount = 4;
const float Corners[MapCount][3] = {
    {0, 0.6124f, 0}, {0, -0.2041f, -0.5774f}, {0.5f, -0.2041f, 0.2887f}, {-0.5f, -0.2041f, 0.2887f}};

TMatrix Contraction(const float (&AFactors)[3]) {
  TMatrix m = IdentityHmgMatrix;
  for (int i = 0; i < 3; ++i) {
    m.M[i][i] = 0.5f;
    m.M[3][i] = 0.5f * AFactors[i];
  }
  return m;
}

class TFractalScene {
public:
  explicit TFractalScene(int AIterations) {
    std::mt19937 random(0);
    std::vector<TGLDummyCube*> previous;
    for (int b = 0; b < BufferCount; ++b) {
      auto* root = NewRoot();
      auto* cone = root->AddNewChild<TGLCone>();
      cone->SetHeight(0.81649661f);
      cone->SetBottomRadius(0.57735026f);
      cone->SetSlices(3);
      cone->SetStacks(1);
      cone->Translate(0, 0.20412415f, 0);
      cone->Material().FrontProperties().Diffuse().SetColor(float(b % 2), 1, 0, 1);
      previous.push_back(root);
    }
    for (int k = 0; k < AIterations; ++k) {
      std::vector<TGLDummyCube*> current;
      for (int b = 0; b < BufferCount; ++b) {
        auto* root = NewRoot();
        for (int j = 0; j < MapCount; ++j) {
          auto* proxy = root->AddNewChild<TGLProxyObject>();
          proxy->SetMasterObject(previous[random() % BufferCount]);
          proxy->SetMatrix(Contraction(Corners[j]));
        }
        current.push_back(root);
      }
      previous = current;
    }
    Scene->BeginUpdate();
    Scene->Objects()->AddNewChild<TGLLightSource>()->SetPosition(2, 5, 1);
    for (int b = 0; b < BufferCount; ++b) {
      auto* proxy = Scene->Objects()->AddNewChild<TGLProxyObject>();
      proxy->SetMasterObject(previous[static_cast<size_t>(b)]);
      proxy->Translate(static_cast<float>(b), 0, 0);
    }
    auto* target = Scene->Objects()->AddNewChild<TGLDummyCube>();
    target->SetPosition(2, 0, 0);
    Camera = Scene->Cameras()->AddNewChild<TGLCamera>();
    Camera->SetTargetObject(target);
    Camera->SetPosition(2, 6, 8);
    Scene->EndUpdate();
  }
  ~TFractalScene() {
    Scene.reset();
    while (!Roots.empty()) Roots.pop_back();
  }

  TOwnedPtr<TGLScene> Scene{new TGLScene(nullptr)};
  TGLCamera* Camera = nullptr;

private:
  TGLDummyCube* NewRoot() {
    Roots.emplace_back(new TGLDummyCube(nullptr));
    return Roots.back().get();
  }
  std::vector<TOwnedPtr<TGLDummyCube>> Roots;
};

// Seconds per plain write of ACount records into storage kept from a first write: record by
// record, or all bytes at once with memset.
double PlainWriteSeconds(size_t ACount, bool AMemset) {
  TShapeInstances out(ACount);
  TShapeInstance record{};
  record.Rgba = 0xff00ff00u;
  const int rounds = static_cast<int>(std::max<size_t>(3, (size_t(1) << 24) / (ACount + 1)));
  const auto start = std::chrono::steady_clock::now();
  for (int r = 0; r < rounds; ++r) {
    record.M[3][0] = static_cast<float>(r);
    if (AMemset) std::memset(static_cast<void*>(out.data()), r & 0x7f, ACount * sizeof(TShapeInstance));
    else std::fill(out.begin(), out.end(), record);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / rounds;
}

void BM_CollectRenderList(benchmark::State& AState) {
  const int k = static_cast<int>(AState.range(0));
  TFractalScene fractal(k);
  TRenderList list;
  CollectRenderList(*fractal.Scene, *fractal.Camera, list);  // the first frame sizes the list
  const size_t shapes = list.InstanceCount();
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : AState) {
    CollectRenderList(*fractal.Scene, *fractal.Camera, list);
    benchmark::DoNotOptimize(list.Instances[0].data());
    benchmark::ClobberMemory();
  }
  const double traversal = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                           static_cast<double>(AState.iterations());
  AState.counters["x_plain_write"] = traversal / PlainWriteSeconds(shapes, false);
  AState.counters["x_memset"] = traversal / PlainWriteSeconds(shapes, true);
  if (list.InstanceCount() != shapes) AState.SkipWithError("the frames differ");
  AState.counters["shapes"] = static_cast<double>(shapes);
  AState.counters["shapes/s"] =
      benchmark::Counter(static_cast<double>(shapes), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_CollectRenderList)->DenseRange(1, 9)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
