// Frames per second of the instanced renderer for the render lists of five Sierpinski buffers
// after 6 and 8 iterations (4^6 · 5 = 20,480 and 4^8 · 5 = 327,680 tetrahedra), into a 640 x 480
// framebuffer as the main window's view has it, with and without four-sample anti-aliasing, by
// each of the renderer's draw paths (0: instanced, 1: placed corners). With
// "upload" 1 each frame uploads the instances afresh, as after a scene rebuild; with 0 the
// frame draws the instances uploaded before, as after a camera move. Each frame waits for the
// drawing to finish (glFinish).
//
// Needs an OpenGL 3.3 display; without a real one run it under Xvfb with Mesa's software
// renderer:
//   LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1280x1024x24" ./bench/bench_gl_render
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <memory>

#include "scene/Camera.h"
#include "scene/Scene.h"
#include "scene/gl/Projection.h"
#include "scene/gl/Renderer.h"

namespace {

constexpr int Width = 640, Height = 480, Buffers = 5;

// The corners of the regular tetrahedron of edge 1 centred on the origin.
constexpr float Corners[4][3] = {{0, 0.61237246f, 0},
                                 {0, -0.20412415f, -0.57735026f},
                                 {-0.5f, -0.20412415f, 0.28867513f},
                                 {0.5f, -0.20412415f, 0.28867513f}};

// Places the tetrahedra of ADepth contractions to half toward the corners, starting from the
// placement AMatrix (row vectors), under the view AView.
void AddSierpinski(const TMatrix& AMatrix, int ADepth, const TMatrix& AView, uint32_t ARgba, TRenderList& AList) {
  if (ADepth == 0) {
    // The unit cone made the regular tetrahedron, then AMatrix, then the view.
    TMatrix shape = IdentityHmgMatrix;
    shape[0][0] = 0.57735026f;
    shape[1][1] = 0.81649661f;
    shape[2][2] = 0.57735026f;
    shape[3][1] = 0.20412415f;
    const TMatrix eye = MatrixMultiply(MatrixMultiply(shape, AMatrix), AView);
    TShapeInstance s;
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 3; ++c) s.M[r][c] = eye[r][c];
    s.Rgba = ARgba;
    AList.Instances[int(TShapeKind::skCone3)].push_back(s);
    return;
  }
  for (const auto& p : Corners) {
    // p' = p + (x - p) / 2 = x / 2 + p / 2
    TMatrix half = IdentityHmgMatrix;
    half[0][0] = half[1][1] = half[2][2] = 0.5f;
    half[3][0] = p[0] / 2;
    half[3][1] = p[1] / 2;
    half[3][2] = p[2] / 2;
    AddSierpinski(MatrixMultiply(half, AMatrix), ADepth - 1, AView, ARgba, AList);
  }
}

// The main window's layout: buffers in a row along +X, the camera reset to ((V-1)/2, 6, 8)
// with scene scale 5, looking at the row's middle, the light at (2, 5, 1).
struct TFrame {
  TRenderList List;
  TMatrix Projection;
};

TFrame MakeFrame(int ADepth) {
  TGLScene* scene = new TGLScene(nullptr);
  TGLDummyCube* target = scene->Objects()->AddNewChild<TGLDummyCube>();
  target->SetPosition((Buffers - 1) / 2.0f, 0, 0);
  TGLCamera* camera = scene->Cameras()->AddNewChild<TGLCamera>();
  camera->SetPosition((Buffers - 1) / 2.0f, 6, 8);
  camera->SetTargetObject(target);
  camera->SetSceneScale(5);
  const TMatrix view = camera->ViewMatrix();

  TFrame f;
  const uint32_t colours[Buffers] = {PackRgba(1, 0, 0, 1), PackRgba(0, 1, 0, 1), PackRgba(0, 0, 1, 1),
                                     PackRgba(0, 1, 1, 1), PackRgba(1, 0, 1, 1)};
  for (int i = 0; i < Buffers; ++i)
    AddSierpinski(CreateTranslationMatrix(float(i), 0, 0), ADepth, view, colours[i], f.List);
  const TVector light = VectorTransform(PointMake(2, 5, 1), view);
  f.List.HasLight = true;
  for (int c = 0; c < 3; ++c) f.List.LightPosition[c] = light[c];
  TLens lens;
  lens.SceneScale = 5;
  lens.TargetDistance = 10;  // |(0, 6, 8)|
  f.Projection = ComputePerspective(lens, Width, Height).Matrix;
  scene->Free();
  return f;
}

struct TGL {
  QOpenGLContext Context;
  QOffscreenSurface Surface;
  bool Ok = false;
  TGL() {
    QSurfaceFormat f;
    f.setVersion(3, 3);
    f.setProfile(QSurfaceFormat::CoreProfile);
    Context.setFormat(f);
    Ok = Context.create();
    Surface.setFormat(Context.format());
    Surface.create();
    Ok = Ok && Context.makeCurrent(&Surface);
  }
};

// Made in main, after the application object and freed before it.
TGL* GContext = nullptr;

// Arguments: iterations (depth), anti-aliasing samples, draw path, upload every frame.
void BM_RenderSierpinski(benchmark::State& AState) {
  TGL& gl = *GContext;
  if (!gl.Ok) {
    AState.SkipWithError("no OpenGL 3.3 context");
    return;
  }
  TFrame frame = MakeFrame(int(AState.range(0)));
  const bool upload = AState.range(3) != 0;
  QOpenGLFramebufferObjectFormat ff;
  ff.setAttachment(QOpenGLFramebufferObject::Depth);
  ff.setSamples(int(AState.range(1)));
  QOpenGLFramebufferObject fbo(Width, Height, ff);
  TGLRenderer renderer(AState.range(2) == 0 ? TDrawPath::dpInstanced : TDrawPath::dpPlacedCorners);
  if (!renderer.Initialize()) {
    AState.SkipWithError("renderer failed");
    return;
  }
  QOpenGLFunctions* f = gl.Context.functions();
  fbo.bind();
  f->glViewport(0, 0, Width, Height);
  for (auto _ : AState) {
    f->glClearColor(1, 1, 1, 1);
    f->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (upload) frame.List.Touch();
    renderer.Render(frame.List, frame.Projection);
    f->glFinish();
  }
  AState.counters["fps"] = benchmark::Counter(double(AState.iterations()), benchmark::Counter::kIsRate);
  AState.counters["draw_calls"] = renderer.DrawCallCount();
  AState.counters["tetrahedra"] = double(frame.List.InstanceCount());
  renderer.Release();
  fbo.release();
}

BENCHMARK(BM_RenderSierpinski)
    ->ArgNames({"iterations", "samples", "path", "upload"})
    ->ArgsProduct({{6, 8}, {0, 4}, {0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

int main(int AArgCount, char** AArguments) {
  QGuiApplication app(AArgCount, AArguments);
  benchmark::Initialize(&AArgCount, AArguments);
  if (benchmark::ReportUnrecognizedArguments(AArgCount, AArguments)) return 1;
  auto gl = std::make_unique<TGL>();
  GContext = gl.get();
  benchmark::RunSpecifiedBenchmarks();
  GContext = nullptr;
  gl.reset();
  benchmark::Shutdown();
  return 0;
}
