// The floor of the orbit: the smallest OpenGL program that draws what the program's view draws
// for the Menger sponge after Init and four Steps (20^4 = 160,000 cubes, one render list) with the
// renderer's own shaders, the view's framing (640 x 480, the camera as Init leaves it, four-sample
// anti-aliasing, the faces turned away culled), orbiting the camera as a drag with the right
// button does (4 pixels a frame), in one plain draw: the cubes' corners, placed by their
// matrices, in one vertex buffer, and one indexed draw of all their faces. The render list is
// made by the engine and the traversal, as the program makes it, then handed to the driver; the
// document and the list are freed before the first frame.
//
// Cases, named as bench_frames' so that bench/run_frames.sh can set them side by side:
//   BM_MengerOrbit           the plain draw
//   BM_MengerUserOrbit       the plain draw again, frame after frame as fast as it goes, the
//                            floor of bench_frames' drag by X pointer events: each frame shows the
//                            camera where that drag has turned the program's by then (4 degrees
//                            every 50 ms, one way), so that both draw the same views; run, as
//                            that one, under a window manager (bench/run_frames.sh starts
//                            openbox for it)
//   BM_MengerOrbitInstanced  one instanced draw of the unit cube with one record per cube (13
//                            floats), the smallest store of the list: the floor of the memory
// Counters as bench_frames' (fps, cpu_ms_per_frame, minor_faults_per_frame, peak_rss_mib, shapes,
// samples); every iteration is one presented frame, from one frameSwapped to the next. Run each
// case in a process of its own for its peak memory (bench/run_frames.sh does).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QApplication>
#include <QEventLoop>
#include <QOpenGLExtraFunctions>
#include <QOpenGLShaderProgram>
#include <QOpenGLWidget>
#include <QTimer>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/SceneLayout.h"
#include "engine/ElementaryTransformations.h"
#include "engine/IFS.h"
#include "engine/SceneBuffer.h"
#include "engine/Selectors.h"
#include "engine/VVariableFractal.h"
#include "platform/DataModule.h"
#include "platform/FloatingPoint.h"
#include "scene/Camera.h"
#include "scene/Scene.h"
#include "scene/SceneObjects.h"
#include "scene/ShapeGeometry.h"
#include "scene/Traversal.h"
#include "scene/gl/Projection.h"
#include "scene/gl/Renderer.h"
#include "scene/gl/SceneViewer.h"

namespace {

using TClock = std::chrono::steady_clock;

constexpr int Width = 640, Height = 480;  // the main window's view
constexpr int MengerSteps = 4;
constexpr int FrameTimeoutMs = 20000;
constexpr int WarmUpFrames = 3;
constexpr float TurnPerFrame = -4;  // degrees: a drag of 4 pixels at the navigation's speed 1
// The drag by X pointer events of bench_frames' BM_MengerUserOrbit: a move of 4 pixels, that is
// TurnPerFrame, every MoveIntervalMs, always the same way; a whole turn in 4.5 seconds.
constexpr int MoveIntervalMs = 50;
constexpr double UserOrbitSeconds = 4.5;  // measured, at least one whole turn

// How the camera turns between two frames: by TurnPerFrame, or as the drag by then.
enum class TTurn { tuPerFrame, tuByTime };

// The Menger sponge's document: one buffer, one IFS of the 20 contractions by 1/3 toward the
// corners and the edge midpoints of the unit cube centred on the origin, the cube as initial
// shape. ARoot owns it.
TVVariableFractal* BuildMengerDocument(TDataModule* ARoot) {
  std::vector<TTransformation*> maps;
  for (int x = -1; x <= 1; ++x)
    for (int y = -1; y <= 1; ++y)
      for (int z = -1; z <= 1; ++z)
        if ((x == 0) + (y == 0) + (z == 0) <= 1)  // the centre and the face centres are left out
          maps.push_back(TPointContraction::CreateWith(
              ARoot, VectorMake(0.5f * float(x), 0.5f * float(y), 0.5f * float(z), 0), 1.0f / 3.0f));
  auto* factory = new T3DGLSceneBufferFactory(ARoot);
  auto* uniform = new TIIDUniformSelector(ARoot);
  TVVariableFractal* f =
      TVVariableFractal::CreateWith(ARoot, 1, factory, {TIFS::CreateWith(ARoot, maps)}, uniform, uniform);
  f->SetInitialShape(shCube);
  return f;
}

// The view's scene: the camera as the main window sets it up, the list collected after Init and
// the Steps, as the window's Init and Step leave the scene; the document is freed afterwards and
// the camera is left looking at a target of its own in the same place.
struct TFloorScene {
  TOwnedPtr<TGLScene> Scene{new TGLScene(nullptr)};
  TGLCamera* Camera = nullptr;
  TRenderList List;

  TFloorScene() {
    Camera = Scene->Cameras()->AddNewChild<TGLCamera>();
    Camera->SetDepthOfView(100);
    Camera->SetFocalLength(50);
    Camera->SetPosition(0, 6, 8);
    auto* doc = new TDataModule(nullptr);
    TVVariableFractal* fractal = BuildMengerDocument(doc);
    fractal->Init();
    UpdateSceneLayout(Scene.get(), Camera, fractal, {}, true);
    for (int i = 0; i < MengerSteps; ++i) {
      fractal->Iterate(false);
      fractal->RenderLastFull();
      UpdateSceneLayout(Scene.get(), Camera, fractal, {}, false);
    }
    CollectSceneRenderList(*Scene, List);
    const TVector target = Camera->TargetObject()->AbsolutePosition();
    Scene->Objects()->DeleteChildren();
    doc->Free();
    auto* own = Scene->Objects()->AddNewChild<TGLDummyCube>();
    own->SetPosition(target.X(), target.Y(), target.Z());
    Camera->SetTargetObject(own);
  }

  TMatrix Projection() const {
    TLens lens;
    lens.FocalLength = Camera->FocalLength();
    lens.SceneScale = Camera->SceneScale();
    lens.DepthOfView = Camera->DepthOfView();
    lens.NearPlaneBias = Camera->NearPlaneBias();
    const TVector a = Camera->AbsolutePosition(), b = Camera->TargetObject()->AbsolutePosition();
    const double dx = double(a.X()) - b.X(), dy = double(a.Y()) - b.Y(), dz = double(a.Z()) - b.Z();
    lens.TargetDistance = static_cast<float>(std::sqrt(dx * dx + dy * dy + dz * dz));
    return ComputePerspective(lens, Width, Height).Matrix;
  }
};

// The placed corners of the plain draw: position and packed colour.
struct TVertex {
  float X, Y, Z;
  uint32_t Rgba;
};

// The window: draws the list's cubes (all of them unmirrored) in one draw per frame.
class TFloorView : public QOpenGLWidget, protected QOpenGLExtraFunctions {
public:
  TFloorView(TFloorScene& AScene, bool AInstanced) : FScene(AScene), FInstanced(AInstanced) {
    setFormat(TGLSceneViewer::SurfaceFormat(format()));
    setFixedSize(Width, Height);
  }
  ~TFloorView() override {
    makeCurrent();
    FProgram.reset();
    doneCurrent();
  }
  std::string Error;
  int Samples = -1;

protected:
  void initializeGL() override {
    initializeOpenGLFunctions();
    FProgram = std::make_unique<QOpenGLShaderProgram>();
    const TDrawPath path = FInstanced ? TDrawPath::dpInstanced : TDrawPath::dpPlacedCorners;
    if (!FProgram->addShaderFromSourceCode(QOpenGLShader::Vertex, TGLRenderer::VertexShaderSource(path)) ||
        !FProgram->addShaderFromSourceCode(QOpenGLShader::Fragment, TGLRenderer::FragmentShaderSource()) ||
        !FProgram->link()) {
      Error = "shaders failed";
      return;
    }
    unsigned vao = 0;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    const TShapeInstances& cubes = FScene.List.Instances[int(TShapeKind::skCube)];
    FShapes = static_cast<int>(cubes.size());
    if (FInstanced) UploadInstanced(cubes);
    else UploadCorners(cubes);
    TRenderList().Instances[0].swap(FScene.List.Instances[int(TShapeKind::skCube)]);  // freed
  }

  void paintGL() override {
    if (Samples < 0) glGetIntegerv(GL_SAMPLES, &Samples);
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!Error.empty()) return;
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    FProgram->bind();
    const TMatrix view = FScene.Camera->ViewMatrix(), projection = FScene.Projection();
    glUniformMatrix4fv(FProgram->uniformLocation("uView"), 1, GL_FALSE, &view.M[0][0]);
    glUniformMatrix4fv(FProgram->uniformLocation("uProjection"), 1, GL_FALSE, &projection.M[0][0]);
    const float* l = FScene.List.LightPosition;
    const TVector light = VectorTransform(PointMake(l[0], l[1], l[2]), view);
    FProgram->setUniformValue("uLight", light[0], light[1], light[2]);
    FProgram->setUniformValue("uLit", true);
    FProgram->setUniformValue("uAmbient", TGLRenderer::Ambient);
    FProgram->setUniformValue("uDiffuse", TGLRenderer::Diffuse);
    if (FInstanced) glDrawArraysInstanced(GL_TRIANGLES, 0, FMeshVertices, FShapes);
    else glDrawElements(GL_TRIANGLES, FIndexCount, GL_UNSIGNED_INT, nullptr);
  }

private:
  void UploadCorners(const TShapeInstances& ACubes) {
    // The cube's distinct corners and the corner indices of its faces.
    const TShapeMesh& mesh = ShapeMesh(TShapeKind::skCube);
    std::vector<TMeshPoint> corners;
    std::vector<uint32_t> faces;
    for (const TMeshPoint& p : mesh.Positions) {
      size_t i = 0;
      while (i < corners.size() && !(corners[i] == p)) ++i;
      if (i == corners.size()) corners.push_back(p);
      faces.push_back(static_cast<uint32_t>(i));
    }
    // Written straight into the buffers: the program holds no copy of them.
    unsigned buffers[2];
    glGenBuffers(2, buffers);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    const auto vertexBytes = GLsizeiptr(ACubes.size() * corners.size() * sizeof(TVertex));
    glBufferData(GL_ARRAY_BUFFER, vertexBytes, nullptr, GL_STATIC_DRAW);
    auto* v = static_cast<TVertex*>(glMapBufferRange(GL_ARRAY_BUFFER, 0, vertexBytes, GL_MAP_WRITE_BIT));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    FIndexCount = static_cast<int>(ACubes.size() * faces.size());
    const auto indexBytes = GLsizeiptr(size_t(FIndexCount) * sizeof(uint32_t));
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, indexBytes, nullptr, GL_STATIC_DRAW);
    auto* index = static_cast<uint32_t*>(glMapBufferRange(GL_ELEMENT_ARRAY_BUFFER, 0, indexBytes, GL_MAP_WRITE_BIT));
    if (!v || !index) {
      Error = "the buffers could not be mapped";
      return;
    }
    uint32_t base = 0;
    for (const TShapeInstance& s : ACubes) {
      for (const TMeshPoint& c : corners) {
        v->X = c.X * s.M[0][0] + c.Y * s.M[1][0] + c.Z * s.M[2][0] + s.M[3][0];
        v->Y = c.X * s.M[0][1] + c.Y * s.M[1][1] + c.Z * s.M[2][1] + s.M[3][1];
        v->Z = c.X * s.M[0][2] + c.Y * s.M[1][2] + c.Z * s.M[2][2] + s.M[3][2];
        v->Rgba = s.Rgba;
        ++v;
      }
      for (uint32_t f : faces) *index++ = base + f;
      base += static_cast<uint32_t>(corners.size());
    }
    glUnmapBuffer(GL_ELEMENT_ARRAY_BUFFER);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glUnmapBuffer(GL_ARRAY_BUFFER);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(TVertex), nullptr);
    glEnableVertexAttribArray(5);
    glVertexAttribPointer(5, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(TVertex),
                          reinterpret_cast<const void*>(offsetof(TVertex, Rgba)));
  }

  void UploadInstanced(const TShapeInstances& ACubes) {
    const TShapeMesh& mesh = ShapeMesh(TShapeKind::skCube);
    FMeshVertices = mesh.VertexCount();
    unsigned buffers[2];
    glGenBuffers(2, buffers);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(mesh.Positions.size() * sizeof(TMeshPoint)), mesh.Positions.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(TMeshPoint), nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[1]);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(ACubes.size() * sizeof(TShapeInstance)), ACubes.data(), GL_STATIC_DRAW);
    const GLsizei stride = sizeof(TShapeInstance);
    for (unsigned row = 0; row < 4; ++row) {
      glEnableVertexAttribArray(1 + row);
      glVertexAttribPointer(1 + row, 3, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<const void*>(offsetof(TShapeInstance, M) + row * 3 * sizeof(float)));
      glVertexAttribDivisor(1 + row, 1);
    }
    glEnableVertexAttribArray(5);
    glVertexAttribPointer(5, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(TShapeInstance, Rgba)));
    glVertexAttribDivisor(5, 1);
  }

  TFloorScene& FScene;
  bool FInstanced;
  std::unique_ptr<QOpenGLShaderProgram> FProgram;
  int FShapes = 0, FIndexCount = 0, FMeshVertices = 0;
};

struct TUsage {
  double CpuSeconds = 0, MinorFaults = 0, PeakRssMiB = 0;
};

TUsage ReadUsage() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  auto seconds = [](const timeval& ATime) { return double(ATime.tv_sec) + double(ATime.tv_usec) * 1e-6; };
  return {seconds(u.ru_utime) + seconds(u.ru_stime), double(u.ru_minflt), double(u.ru_maxrss) / 1024.0};
}

void MeasureOrbit(benchmark::State& AState, bool AInstanced, TTurn ATurn = TTurn::tuPerFrame) {
  TFloorScene scene;
  const double shapes = double(scene.List.Instances[int(TShapeKind::skCube)].size());
  TFloorView view(scene, AInstanced);
  int frames = 0;
  QEventLoop* waiting = nullptr;
  QObject::connect(&view, &QOpenGLWidget::frameSwapped, &view, [&] {
    ++frames;
    if (waiting) waiting->quit();
  });
  const auto dragStart = TClock::now();
  int64_t moves = 0;  // the drag's moves the camera has turned by
  auto turn = [&] {
    if (ATurn == TTurn::tuPerFrame) return TurnPerFrame;
    const auto due =
        std::chrono::duration_cast<std::chrono::milliseconds>(TClock::now() - dragStart).count() / MoveIntervalMs;
    const auto by = TurnPerFrame * float(due - moves);
    moves = due;
    return by;
  };
  // Asks for the next frame with the camera moved on, and runs the event loop until it is shown.
  auto nextFrame = [&] {
    scene.Camera->MoveAroundTarget(0, turn());
    view.update();
    const int before = frames;
    QEventLoop loop;
    waiting = &loop;
    QTimer::singleShot(FrameTimeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    waiting = nullptr;
    return frames > before;
  };
  view.show();
  for (int i = 0; i < WarmUpFrames; ++i) nextFrame();
  if (!view.Error.empty()) return AState.SkipWithError(view.Error.c_str());
  const TUsage start = ReadUsage();
  double wall = 0;
  auto t0 = TClock::now();
  for (auto _ : AState) {
    if (!nextFrame()) return AState.SkipWithError("no frame was presented");
    const auto t1 = TClock::now();
    const double seconds = std::chrono::duration<double>(t1 - t0).count();
    AState.SetIterationTime(seconds);
    wall += seconds;
    t0 = t1;
  }
  const TUsage end = ReadUsage();
  const double n = double(AState.iterations() > 0 ? AState.iterations() : 1);
  AState.counters["fps"] = wall > 0 ? double(AState.iterations()) / wall : 0;
  AState.counters["cpu_ms_per_frame"] = (end.CpuSeconds - start.CpuSeconds) * 1000.0 / n;
  AState.counters["minor_faults_per_frame"] = (end.MinorFaults - start.MinorFaults) / n;
  AState.counters["peak_rss_mib"] = end.PeakRssMiB;
  AState.counters["shapes"] = shapes;
  AState.counters["samples"] = view.Samples;
}

void BM_MengerOrbit(benchmark::State& AState) { MeasureOrbit(AState, false); }
void BM_MengerUserOrbit(benchmark::State& AState) { MeasureOrbit(AState, false, TTurn::tuByTime); }
void BM_MengerOrbitInstanced(benchmark::State& AState) { MeasureOrbit(AState, true); }

BENCHMARK(BM_MengerOrbit)->MinTime(3.0)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MengerUserOrbit)->MinTime(UserOrbitSeconds)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MengerOrbitInstanced)->MinTime(3.0)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int AArgCount, char** AArguments) {
  benchmark::Initialize(&AArgCount, AArguments);
  if (benchmark::ReportUnrecognizedArguments(AArgCount, AArguments)) return 1;
  InitFloatingPointEnvironment();
  static char name[] = "floor";
  static char* qtArgv[] = {name, nullptr};
  int qtArgc = 1;
  QApplication app(qtArgc, qtArgv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
