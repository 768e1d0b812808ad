// The whole program's frames: the real main window (TMainForm) in this process, shown, drawing
// through its own viewer, frame clock and navigation with real OpenGL and four-sample
// anti-aliasing, exactly as the program runs. Every measured iteration is one presented frame:
// the time from one frameSwapped of the viewer to the next, so it holds the frame clock's
// progress (lambda, rendering, scene rebuild), the traversal, the draw and the swap.
//
// Cases:
//   BM_DefaultAnimated/k:K   the default document's MixedSierpinski after Init and K Steps, the
//                            animation running: lambda rises with the clock and is set back to 0
//                            when it reaches 1 (as a drag of the track bar would), so every frame
//                            rebuilds the scene.
//   BM_MengerStill           the Menger sponge after Init and four Steps (20^4 = 160,000 cubes),
//                            animation finished, no input; each frame is asked for with update(),
//                            as an expose would.
//   BM_MengerOrbit           the same, dragged with the right mouse button: every frame one mouse
//                            move of 4 pixels reaches the viewer, and the navigation orbits the
//                            camera around its target.
//   BM_MengerUserOrbit       the same orbit as a user's hand drags it: the whole main window shown
//                            and raised under a window manager, real X pointer events from a
//                            process of their own (xdotool, through the X server), the right
//                            button held over the view and the pointer moved 4 pixels to the
//                            right every 50 ms, whatever the frames do; every 4 seconds the
//                            button is released and pressed again further left, so that the
//                            camera turns the same way all along. The frames are whatever the
//                            program presents meanwhile; moves_per_s counts the moves the viewer
//                            received. Run it under a window manager (bench/run_frames.sh starts
//                            openbox for it).
//   BM_DefaultStepped/k:K    the default document after Init and K Steps with the animation off,
//                            as F9 and F8 leave it: the one frame drawn then, timed from the
//                            Steps on; its peak memory is the figure (run it alone), and
//                            longest_stall_ms, the longest time the event loop did not run
//                            meanwhile (a timer of 5 ms measures it): how long the window may
//                            take to answer while the frame is drawn.
//   BM_QuitQuestion/k:K      the same with the animation running: the window is closed as its
//                            close box does, while frames are drawn, and the time until the quit
//                            question shows is the figure (quit_question_ms); it is answered No.
//   BM_DefaultIdle/k:6, BM_MengerIdle
//                            after the Steps and the end of the animation, no input at all: each
//                            iteration is one second of the event loop; reports the CPU used per
//                            second and the frames drawn.
//
// Counters: fps, cpu_ms_per_frame (user + system time of all threads, the GL driver's included),
// minor_faults_per_frame (page faults that needed no disk: freed heap handed back to the system
// and faulted in again shows here), peak_rss_mib and shapes (the number of shapes in the scene).
// Idle cases give cpu_percent_of_core, frames_per_s and minor_faults_per_s instead of the frame
// counters. The peak RSS is the process's peak so far; it belongs to one case only when that case
// runs alone in its own process (--benchmark_filter), which bench/run_frames.sh does for every
// case, under /usr/bin/time -v.
//
// Needs a display with OpenGL 3.3; without one run it under Xvfb on Mesa's software renderer:
//   export LIBGL_ALWAYS_SOFTWARE=1 QT_QPA_PLATFORM=xcb
//   xvfb-run -a -s "-screen 0 1280x1024x24" ./bench/bench_frames --benchmark_filter='^BM_MengerOrbit/'
// The window reads and writes its document in the current directory; every window of the
// benchmark runs in a fresh temporary directory of its own, removed afterwards.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <QAbstractButton>
#include <QApplication>
#include <QEventLoop>
#include <QMainWindow>
#include <QMessageBox>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLWidget>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/HeapSettings.h"
#include "app/MainForm.h"
#include "document/DocumentFile.h"
#include "engine/ElementaryTransformations.h"
#include "engine/IFS.h"
#include "engine/SceneBuffer.h"
#include "engine/Selectors.h"
#include "engine/VVariableFractal.h"
#include "platform/DataModule.h"
#include "platform/FloatingPoint.h"
#include "platform/Format.h"
#include "scene/Camera.h"
#include "scene/gl/SceneViewer.h"
#include "scene/gl/SimpleNavigation.h"
#include "widgets/ExceptionHandler.h"

namespace {

using TClock = std::chrono::steady_clock;

constexpr int FrameTimeoutMs = 20000;     // a frame that takes longer ends the case with an error
constexpr double CaseSeconds = 3.0;       // measured time per case (Google Benchmark's min_time)
constexpr double UserOrbitSeconds = 4.5;  // the drag by X events: at least one whole turn
constexpr int WarmUpFrames = 3;

// A fresh empty current directory for the run, removed afterwards.
class TScratchDirectory {
public:
  TScratchDirectory() {
    FPrevious = std::filesystem::current_path();
    std::string templ = (std::filesystem::temp_directory_path() / "quillmere-bench-XXXXXX").string();
    if (!mkdtemp(templ.data())) throw std::runtime_error("mkdtemp failed");
    FPath = templ;
    std::filesystem::current_path(FPath);
  }
  ~TScratchDirectory() {
    std::filesystem::current_path(FPrevious);
    std::error_code ec;
    std::filesystem::remove_all(FPath, ec);
  }

private:
  std::filesystem::path FPath, FPrevious;
};

struct TUsage {
  double CpuSeconds = 0;
  double MinorFaults = 0;
  double PeakRssMiB = 0;
};

TUsage ReadUsage() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  auto seconds = [](const timeval& ATime) { return double(ATime.tv_sec) + double(ATime.tv_usec) * 1e-6; };
  return {seconds(u.ru_utime) + seconds(u.ru_stime), double(u.ru_minflt), double(u.ru_maxrss) / 1024.0};
}

// The Menger sponge: one buffer, one IFS of the 20 contractions by 1/3 toward the corners and
// the edge midpoints of the unit cube centred on the origin, the cube as initial shape.
TDataModule* BuildMengerDocument() {
  auto* root = new TDataModule(nullptr);
  std::vector<TTransformation*> maps;
  int n = 0;
  for (int x = -1; x <= 1; ++x)
    for (int y = -1; y <= 1; ++y)
      for (int z = -1; z <= 1; ++z) {
        const int zeros = (x == 0) + (y == 0) + (z == 0);
        if (zeros > 1) continue;  // the centre and the face centres are left out
        auto* c = TPointContraction::CreateWith(root, VectorMake(0.5f * float(x), 0.5f * float(y), 0.5f * float(z), 0),
                                                1.0f / 3.0f);
        c->SetName("ContractToThird" + std::to_string(++n));
        maps.push_back(c);
      }
  TIFS* ifs = TIFS::CreateWith(root, maps);
  ifs->SetName("MengerSponge");
  auto* factory = new T3DGLSceneBufferFactory(root);
  factory->SetName("Default3DGLSceneBufFactory");
  auto* uniform = new TIIDUniformSelector(root);
  uniform->SetName("UniformIID");
  TVVariableFractal* f = TVVariableFractal::CreateWith(root, 1, factory, {ifs}, uniform, uniform);
  f->SetName("Menger");
  f->SetInitialShape(shCube);
  return root;
}

enum class TDocument { Default, Menger };

// One main window in a directory of its own, started on a document and stepped; kept while
// consecutive runs of the same case need it (Google Benchmark calls a case several times to find
// its iteration count). Freeing it saves the document there, as the program does at exit.
class TSession {
public:
  TSession(TDocument ADocument, int ASteps, bool AAnimate = true)
      : Document(ADocument), Steps(ASteps), Animate(AAnimate) {
    if (Document == TDocument::Menger) {
      TDataModule* doc = BuildMengerDocument();
      SaveDocument(DocumentFileNameDefault, doc);
      doc->Free();
    }
    Form = new TMainForm(nullptr);
    Form->Window()->show();
    Viewer = Form->GLSceneViewer();
    QObject::connect(Viewer, &QOpenGLWidget::frameSwapped, Viewer, [this] {
      ++Frames;
      if (FWaiting) FWaiting->quit();
    });
    if (!WaitForFrame()) return;
    Form->SetAnimate(Animate);
    // Init, then the Steps, as the menu's requests (F9, F8) run them.
    Form->InitAction()->trigger();
    for (int i = 0; i < Steps; ++i) Form->StepAction()->trigger();
    SteppedAt = TClock::now();
    FramesAtSteps = Viewer->FrameCount();
    const char* fractal = Document == TDocument::Menger ? "Menger" : "MixedSierpinski";
    Ok = Form->CurrentFractal() && Form->CurrentFractal()->Name() == fractal &&
         Form->CurrentFractal()->IterationCount() == Steps;
  }
  ~TSession() { Form->Free(); }

  // Runs the event loop until the viewer has presented one more frame; false after the timeout.
  bool WaitForFrame(int ATimeoutMs = FrameTimeoutMs) {
    const int before = Frames;
    QEventLoop loop;
    FWaiting = &loop;
    QTimer::singleShot(ATimeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    FWaiting = nullptr;
    return Frames > before;
  }
  // Runs the event loop for AMilliseconds milliseconds.
  void RunFor(int AMilliseconds) {
    QEventLoop loop;
    QTimer::singleShot(AMilliseconds, &loop, &QEventLoop::quit);
    loop.exec();
  }
  // Lets the animation reach lambda 1 and the view settle.
  bool FinishAnimation() {
    const auto end = TClock::now() + std::chrono::seconds(30);
    while (Form->Lambda() < 1 && TClock::now() < end) RunFor(50);
    RunFor(300);
    return Form->Lambda() >= 1;
  }

  // Samples per pixel of the viewer's framebuffer.
  int Samples() {
    Viewer->makeCurrent();
    GLint samples = -1;
    QOpenGLContext::currentContext()->functions()->glGetIntegerv(GL_SAMPLES, &samples);
    Viewer->doneCurrent();
    return samples;
  }

  double Shapes() const { return Document == TDocument::Menger ? 160000.0 : 5.0 * double(1 << (2 * Steps)); }

private:
  TScratchDirectory FDirectory;  // made first, removed after the window is freed

public:
  TDocument Document;
  int Steps;
  bool Animate;
  TClock::time_point SteppedAt;
  int FramesAtSteps = 0;  // the viewer's count of frames then
  TMainForm* Form = nullptr;
  TGLSceneViewer* Viewer = nullptr;
  int Frames = 0;
  bool Ok = false;

private:
  QEventLoop* FWaiting = nullptr;
};

std::unique_ptr<TSession> GSession;
std::vector<std::string> GErrors;

// The exception handler of the benchmarks: what a window would show goes to GErrors.
struct TErrorSink {
  void Capture(const std::exception& AError) { GErrors.emplace_back(AError.what()); }
};
TErrorSink GErrorSink;

TSession* SessionFor(benchmark::State& AState, TDocument ADocument, int ASteps, bool AAnimate = true) {
  if (!GSession || GSession->Document != ADocument || GSession->Steps != ASteps || GSession->Animate != AAnimate) {
    GSession.reset();
    GErrors.clear();
    try {
      GSession = std::make_unique<TSession>(ADocument, ASteps, AAnimate);
    } catch (const std::exception& E) {
      GErrors.emplace_back(E.what());
    }
  }
  if (!GSession) {
    AState.SkipWithError(GErrors.front().c_str());
    return nullptr;
  }
  if (!GSession->Ok || !GErrors.empty()) {
    AState.SkipWithError(GErrors.empty() ? "the main window did not start or step" : GErrors.front().c_str());
    return nullptr;
  }
  return GSession.get();
}

// Measures one presented frame per iteration; ABeforeFrame(i) gives the input of frame i.
template <class TInput>
void MeasureFrames(benchmark::State& AState, TSession& ASession, TInput ABeforeFrame) {
  for (int i = 0; i < WarmUpFrames; ++i) {
    ABeforeFrame(i);
    ASession.WaitForFrame();
  }
  const TUsage start = ReadUsage();
  int64_t frames = 0;
  double wall = 0;
  auto t0 = TClock::now();
  for (auto _ : AState) {
    ABeforeFrame(int(frames));
    if (!ASession.WaitForFrame()) {
      AState.SkipWithError("no frame was presented");
      return;
    }
    const auto t1 = TClock::now();
    const double seconds = std::chrono::duration<double>(t1 - t0).count();
    AState.SetIterationTime(seconds);
    wall += seconds;
    t0 = t1;
    ++frames;
  }
  const TUsage end = ReadUsage();
  if (!GErrors.empty()) AState.SkipWithError(GErrors.front().c_str());
  const double n = double(frames > 0 ? frames : 1);
  AState.counters["fps"] = wall > 0 ? double(frames) / wall : 0;
  AState.counters["cpu_ms_per_frame"] = (end.CpuSeconds - start.CpuSeconds) * 1000.0 / n;
  AState.counters["minor_faults_per_frame"] = (end.MinorFaults - start.MinorFaults) / n;
  AState.counters["peak_rss_mib"] = end.PeakRssMiB;
  AState.counters["shapes"] = ASession.Shapes();
  AState.counters["samples"] = ASession.Samples();
}

void BM_DefaultAnimated(benchmark::State& AState) {
  TSession* s = SessionFor(AState, TDocument::Default, int(AState.range(0)));
  if (!s) return;
  MeasureFrames(AState, *s, [s](int) {
    // The clock raises lambda up to 1; from there the morph starts again at 0.
    if (s->Form->Lambda() >= 1) s->Form->SetLambda(0);
  });
}

void BM_MengerStill(benchmark::State& AState) {
  TSession* s = SessionFor(AState, TDocument::Menger, 4);
  if (!s) return;
  if (!s->FinishAnimation()) return AState.SkipWithError("the animation did not end");
  MeasureFrames(AState, *s, [s](int) { s->Viewer->update(); });
}

// Sends a mouse event with the right button held to the viewer, as the window system would.
void SendRightButton(QWidget* AViewer, QEvent::Type AType, int AX, int AY) {
  const QPointF local(AX, AY);
  const Qt::MouseButton button = AType == QEvent::MouseMove ? Qt::NoButton : Qt::RightButton;
  const Qt::MouseButtons held = AType == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::RightButton;
  QMouseEvent e(AType, local, AViewer->mapToGlobal(local), button, held, Qt::NoModifier);
  QApplication::sendEvent(AViewer, &e);
}

void BM_MengerOrbit(benchmark::State& AState) {
  TSession* s = SessionFor(AState, TDocument::Menger, 4);
  if (!s) return;
  if (!s->FinishAnimation()) return AState.SkipWithError("the animation did not end");
  QWidget* viewer = s->Viewer;
  const int y = viewer->height() / 2, left = viewer->width() / 4, steps = viewer->width() / 8;
  const TVector before = s->Form->GLCamera()->Position();
  // Drags from the left quarter to the right, 4 pixels a frame, then grabs again on the left.
  MeasureFrames(AState, *s, [=](int AFrame) {
    const int i = AFrame % steps;
    if (i == 0) {
      if (AFrame > 0) SendRightButton(viewer, QEvent::MouseButtonRelease, left + 4 * steps, y);
      SendRightButton(viewer, QEvent::MouseButtonPress, left, y);
    }
    SendRightButton(viewer, QEvent::MouseMove, left + 4 * (i + 1), y);
    viewer->update();
  });
  SendRightButton(viewer, QEvent::MouseButtonRelease, left, y);
  const TVector after = s->Form->GLCamera()->Position();
  if (before[0] == after[0] && before[1] == after[1] && before[2] == after[2])
    AState.SkipWithError("the camera did not move");
}

// A drag with the right button as a user's hand makes it to orbit all around: xdotool, a process
// of its own, moves the X pointer over AViewer to the left of its middle, presses the right
// button, moves the pointer right 4 pixels every MoveIntervalMs for MovesPerDrag moves, releases
// the button, takes the pointer back and presses again at once, and so on until it is stopped;
// stopping releases the button. The camera so turns the same way all the time, 4 degrees per
// move, a whole turn in 4.5 seconds. The moves reach the program through the X server, as a
// mouse's do.
class TUserDrag {
public:
  static constexpr int MoveIntervalMs = 50;
  static constexpr int MovesPerDrag = 80;
  static constexpr int DragCount = 75;  // five minutes of moves, more than a case takes

  explicit TUserDrag(QWidget* AViewer) : FViewer(AViewer) {}
  ~TUserDrag() { Stop(); }
  TUserDrag(const TUserDrag&) = delete;
  TUserDrag& operator=(const TUserDrag&) = delete;

  // Empty when the drag runs, else why it does not.
  std::string Start() {
    if (QStandardPaths::findExecutable("xdotool").isEmpty())
      return "xdotool is not installed (scripts/install-deps.sh installs it)";
    const QPoint left = FViewer->mapToGlobal(QPoint(FViewer->width() / 4, FViewer->height() / 2));
    auto moveTo = [&left](int AStep) {
      return QStringList{"mousemove", QString::number(left.x() + 4 * AStep), QString::number(left.y())};
    };
    const QString pause = QString::number(MoveIntervalMs / 1000.0);
    QStringList args;
    for (int d = 0; d < DragCount; ++d) {
      args += moveTo(0) + QStringList{"mousedown", "3"};
      for (int i = 1; i <= MovesPerDrag; ++i) args += QStringList{"sleep", pause} + moveTo(i);
      args += QStringList{"mouseup", "3"};
    }
    FProcess.start("xdotool", args);
    if (!FProcess.waitForStarted()) return "xdotool did not start";
    return {};
  }
  // Whether the moves are still being made.
  bool Running() const { return FProcess.state() == QProcess::Running; }
  void Stop() {
    if (FProcess.state() == QProcess::NotRunning) return;
    FProcess.kill();
    FProcess.waitForFinished();
    QProcess::execute("xdotool", {"mouseup", "3"});
  }

private:
  QWidget* FViewer;
  QProcess FProcess;
};

void BM_MengerUserOrbit(benchmark::State& AState) {
  TSession* s = SessionFor(AState, TDocument::Menger, 4);
  if (!s) return;
  if (!s->FinishAnimation()) return AState.SkipWithError("the animation did not end");
  s->Form->Show();  // raised over every other window, so that the pointer's events reach it
  s->RunFor(200);
  int moves = 0;
  const QMetaObject::Connection counting =
      QObject::connect(s->Viewer, &TGLSceneViewer::MouseMoved, s->Viewer, [&moves] { ++moves; });
  const TVector before = s->Form->GLCamera()->Position();
  TUserDrag drag(s->Viewer);
  if (const std::string error = drag.Start(); !error.empty()) return AState.SkipWithError(error.c_str());
  const auto t0 = TClock::now();
  MeasureFrames(AState, *s, [](int) {});
  const double seconds = std::chrono::duration<double>(TClock::now() - t0).count();
  const bool running = drag.Running();
  drag.Stop();
  QObject::disconnect(counting);
  const TVector after = s->Form->GLCamera()->Position();
  if (!running) return AState.SkipWithError("the drag ended before the frames");
  if (moves == 0 || (before[0] == after[0] && before[1] == after[1] && before[2] == after[2]))
    return AState.SkipWithError("the pointer's moves did not reach the view");
  AState.counters["moves_per_s"] = double(moves) / seconds;
}

// The first frame after the Steps, without animation: it may take long.
void BM_DefaultStepped(benchmark::State& AState) {
  TSession* s = SessionFor(AState, TDocument::Default, int(AState.range(0)), false);
  if (!s) return;
  // The caption's update restarts the frame count; it waits for the frame.
  s->Form->GLSimpleNavigation()->SetCaptionInterval(3600 * 1000);
  double longestStall = 0;
  auto lastTick = TClock::now();
  QTimer tick;
  QObject::connect(&tick, &QTimer::timeout, [&] {
    const auto now = TClock::now();
    longestStall = std::max(longestStall, std::chrono::duration<double>(now - lastTick).count());
    lastTick = now;
  });
  tick.start(5);
  for (auto _ : AState) {
    const auto end = s->SteppedAt + std::chrono::seconds(600);
    while (s->Viewer->FrameCount() == s->FramesAtSteps && TClock::now() < end) s->RunFor(20);
    if (s->Viewer->FrameCount() == s->FramesAtSteps) return AState.SkipWithError("no frame was drawn");
    AState.SetIterationTime(std::chrono::duration<double>(TClock::now() - s->SteppedAt).count());
  }
  AState.counters["peak_rss_mib"] = ReadUsage().PeakRssMiB;
  AState.counters["longest_stall_ms"] = longestStall * 1000.0;
  AState.counters["shapes"] = s->Shapes();
}

// Closes the window as its close box does (the close arrives through the event loop), and
// answers the quit question No as soon as it shows.
void BM_QuitQuestion(benchmark::State& AState) {
  TSession* s = SessionFor(AState, TDocument::Default, int(AState.range(0)));
  if (!s) return;
  double asked = 0;
  for (auto _ : AState) {
    s->Viewer->ResetPerformanceMonitor();
    s->RunFor(500);  // frames are being drawn
    const auto t0 = TClock::now();
    double seconds = -1;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box || !box->isVisible() || seconds >= 0) return;
      seconds = std::chrono::duration<double>(TClock::now() - t0).count();
      box->button(QMessageBox::No)->click();
    });
    answer.start(5);
    QTimer::singleShot(0, s->Form->Window(), [s] { s->Form->Window()->close(); });
    const auto end = t0 + std::chrono::seconds(600);
    while (seconds < 0 && TClock::now() < end) s->RunFor(5);
    if (seconds < 0) return AState.SkipWithError("the quit question did not show");
    AState.SetIterationTime(seconds);
    asked += seconds;
  }
  AState.counters["quit_question_ms"] = asked * 1000.0 / double(AState.iterations());
  AState.counters["peak_rss_mib"] = ReadUsage().PeakRssMiB;
  AState.counters["shapes"] = s->Shapes();
}

void MeasureIdle(benchmark::State& AState, TSession& ASession) {
  if (!ASession.FinishAnimation()) return AState.SkipWithError("the animation did not end");
  const TUsage start = ReadUsage();
  const int frames0 = ASession.Frames;
  double wall = 0;
  for (auto _ : AState) {
    const auto t0 = TClock::now();
    ASession.RunFor(1000);
    const double seconds = std::chrono::duration<double>(TClock::now() - t0).count();
    AState.SetIterationTime(seconds);
    wall += seconds;
  }
  const TUsage end = ReadUsage();
  if (!GErrors.empty()) AState.SkipWithError(GErrors.front().c_str());
  if (wall <= 0) return;
  AState.counters["cpu_percent_of_core"] = (end.CpuSeconds - start.CpuSeconds) * 100.0 / wall;
  AState.counters["frames_per_s"] = double(ASession.Frames - frames0) / wall;
  AState.counters["minor_faults_per_s"] = (end.MinorFaults - start.MinorFaults) / wall;
  AState.counters["peak_rss_mib"] = end.PeakRssMiB;
  AState.counters["shapes"] = ASession.Shapes();
}

void BM_DefaultIdle(benchmark::State& AState) {
  if (TSession* s = SessionFor(AState, TDocument::Default, int(AState.range(0)))) MeasureIdle(AState, *s);
}

void BM_MengerIdle(benchmark::State& AState) {
  if (TSession* s = SessionFor(AState, TDocument::Menger, 4)) MeasureIdle(AState, *s);
}

BENCHMARK(BM_DefaultAnimated)
    ->ArgName("k")
    ->Arg(4)
    ->Arg(6)
    ->Arg(8)
    ->MinTime(CaseSeconds)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MengerStill)->MinTime(CaseSeconds)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MengerOrbit)->MinTime(CaseSeconds)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MengerUserOrbit)->MinTime(UserOrbitSeconds)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DefaultStepped)
    ->ArgName("k")
    ->Arg(10)
    ->Arg(12)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuitQuestion)
    ->ArgName("k")
    ->Arg(10)
    ->Arg(12)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DefaultIdle)->ArgName("k")->Arg(6)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MengerIdle)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int AArgCount, char** AArguments) {
  benchmark::Initialize(&AArgCount, AArguments);
  if (benchmark::ReportUnrecognizedArguments(AArgCount, AArguments)) return 1;
  SetHeapThresholds();  // as the program's start does
  InitFloatingPointEnvironment();
  // Qt gets a command line of its own, as the program's does.
  static char name[] = "quillmere";
  static char* qtArgv[] = {name, nullptr};
  int qtArgc = 1;
  TApplication app(qtArgc, qtArgv);
  TApplication::setApplicationName("Quillmere");
  TApplication::setApplicationDisplayName("Quillmere");
  InitFormatSettingsFromLocale();
  SetExceptionHandler(TExceptionHandler(&GErrorSink, &TErrorSink::Capture));
  benchmark::RunSpecifiedBenchmarks();
  GSession.reset();
  benchmark::Shutdown();
  return 0;
}
