#include "scene/Traversal.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "scene/AffineMath.h"
#include "scene/Camera.h"
#include "scene/RenderContext.h"
#include "scene/Scene.h"
#include "scene/Shapes.h"
#include "scene/WalkProgram.h"

// The walk's few steps per shape make one loop without calls: they are inlined into it, and the
// rare ones are kept out of it.
#if defined(__GNUC__) || defined(__clang__)
#define QM_WALK_STEP inline __attribute__((always_inline))
#define QM_WALK_RARE __attribute__((noinline))
#define QM_WALK_UNLIKELY(x) __builtin_expect(!!(x), 0)
#else
#define QM_WALK_STEP inline
#define QM_WALK_RARE
#define QM_WALK_UNLIKELY(x) (x)
#endif

namespace {

// Runs a walk program: draws its nodes, keeping the steps still to take on an explicit stack, so
// that a walk can stop between two steps and later go on where it stopped.
//
// While it runs, records are written through a cursor into room the walk adds at the end of each
// of the list's vectors, a bounded piece at a time (a new element is left uninitialised); the
// vectors get their true lengths back before lines append their segments or an object draws
// through its DoRender, and when the walk stops or ends.
class TProgramWalk {
public:
  TProgramWalk(const TWalkProgram& AProgram, const TAffineRows& AModelView) : FProgram(AProgram) {
    FFrames.resize(64);
    FModelView = AModelView;
    FNext = FirstStep(FProgram.Nodes[FProgram.Root]);
    FEnd = FNext + FProgram.Nodes[FProgram.Root].Count;
  }
  TProgramWalk(const TProgramWalk&) = delete;
  TProgramWalk& operator=(const TProgramWalk&) = delete;

  // Draws on into rci's list until the walk ends (true) or, before a step, the list holds at
  // least ABudget records (false; a later Run goes on from there).
  bool Run(TGLRenderContextInfo& rci, size_t ABudget) {
    FRci = &rci;
    FList = &rci.RenderList();
    FBudget = ABudget;
    OpenOutputs();
    const bool ended = Walk();
    CloseOutputs();
    return ended;
  }

  // Looks for the first visible light the rest of the walk reaches: true when ALight's list then
  // holds it. Only objects drawn through their DoRender hold lights, and none is drawn under a
  // proxy, so only the nodes that hold such objects are walked, each at most once.
  bool FindLight(TGLRenderContextInfo& ALight) const {
    std::vector<TFrame> frames(FFrames.begin(), FFrames.begin() + static_cast<std::ptrdiff_t>(FDepth));
    TAffineRows modelView = FModelView;
    const TWalkStep* next = FNext;
    const TWalkStep* end = FEnd;
    for (;;) {
      if (next == end) {
        if (frames.empty()) return false;
        modelView = frames.back().ModelView;
        next = frames.back().Next;
        end = frames.back().End;
        frames.pop_back();
        continue;
      }
      const TWalkStep& step = *next++;
      const bool descends = step.Op == TWalkOp::woNode && FProgram.Nodes[step.Index].HasDoRender;
      if (step.Op != TWalkOp::woDoRender && !descends) continue;
      const TAffineRows placed = step.Factors ? AffineMultiply(*step.Factors, modelView) : modelView;
      if (step.Op == TWalkOp::woDoRender) {
        const TWalkObject& object = FProgram.Objects[step.Index];
        const TMatrix m = ToMatrix(placed);
        TGLModelViewScope scope(ALight, m);
        object.Object->DoRender(ALight, true, object.RenderChildren);
        if (ALight.RenderList().HasLight) return true;
        ALight.RenderList().Clear();  // the shapes it drew are not wanted
        continue;
      }
      frames.push_back(TFrame{modelView, next, end});
      modelView = placed;
      next = FirstStep(FProgram.Nodes[step.Index]);
      end = next + FProgram.Nodes[step.Index].Count;
    }
  }

private:
  // Steps of one node still to take, under the node's model-view matrix.
  struct TFrame {
    TAffineRows ModelView;
    const TWalkStep* Next;
    const TWalkStep* End;
  };

  // Where the next record of one kind goes, and where the vector's storage ends.
  struct TOutput {
    TShapeInstance* Next;
    TShapeInstance* Limit;
  };

  // The node being drawn lives in locals (its model-view matrix, its next and end step); the
  // frames hold the nodes it interrupted, and a node whose steps are all taken is not kept when
  // it starts another.
  bool Walk() {
    TAffineRows modelView = FModelView;
    const TWalkStep* next = FNext;
    const TWalkStep* end = FEnd;
    TFrame* top = FFrames.data() + FDepth;
    TFrame* limit = FFrames.data() + FFrames.size();
    for (;;) {
      if (next == end) {
        if (top == FFrames.data()) {
          FNext = FEnd = end;
          FDepth = 0;
          return true;
        }
        --top;
        modelView = top->ModelView;
        next = top->Next;
        end = top->End;
        continue;
      }
      if (QM_WALK_UNLIKELY(FFull)) {
        FModelView = modelView;
        FNext = next;
        FEnd = end;
        FDepth = static_cast<size_t>(top - FFrames.data());
        return false;
      }
      const TWalkStep& step = *next++;
      if (step.Op == TWalkOp::woShape) {
        Append(step, modelView);
        continue;
      }
      if (step.Op == TWalkOp::woShapeIn) {
        AppendIn(step, AffineMultiply(*step.Factors, modelView));
        continue;
      }
      const TAffineRows placed = step.Factors ? AffineMultiply(*step.Factors, modelView) : modelView;
      if (step.Op != TWalkOp::woNode) {
        TakeRare(step, placed);
        continue;
      }
      const TWalkNode& node = FProgram.Nodes[step.Index];
      if (node.ShapesOnly) {
        AppendShapes(node, placed);
        continue;
      }
      if (next != end) {
        if (QM_WALK_UNLIKELY(top == limit)) top = GrowStack(top, limit);
        *top++ = TFrame{modelView, next, end};
      }
      modelView = placed;
      next = FirstStep(node);
      end = next + node.Count;
    }
  }

  const TWalkStep* FirstStep(const TWalkNode& ANode) const { return FProgram.Steps.data() + ANode.First; }

  QM_WALK_RARE void TakeRare(const TWalkStep& AStep, const TAffineRows& AModelView) {
    if (AStep.Op == TWalkOp::woLines) AppendLines(FProgram.Objects[AStep.Index], AModelView);
    else DrawThroughDoRender(FProgram.Objects[AStep.Index], AModelView);
  }

  // A node of shapes only needs no frame: its shapes are appended at once.
  QM_WALK_STEP void AppendShapes(const TWalkNode& ANode, const TAffineRows& AModelView) {
    const TWalkStep* step = FirstStep(ANode);
    for (const TWalkStep* end = step + ANode.Count; step != end; ++step) {
      if (step->Op == TWalkOp::woShape) Append(*step, AModelView);
      else AppendIn(*step, AffineMultiply(*step->Factors, AModelView));
    }
  }

  // Takes a woShapeIn step whose matrix is AModelView.
  QM_WALK_STEP void AppendIn(const TWalkStep& AStep, const TAffineRows& AModelView) {
    const TWalkShape& shape = FProgram.Shapes[AStep.Index];
    TShapeInstance* record = NewRecord(shape.Kind);
    StoreScaledAffineProduct(*AStep.Inner, AModelView, shape.Scale, record);
    record->Rgba = shape.Rgba;
  }

  // Takes a woShape step under AModelView.
  QM_WALK_STEP void Append(const TWalkStep& AStep, const TAffineRows& AModelView) {
    const TWalkShape& shape = FProgram.Shapes[AStep.Index];
    TShapeInstance* record = NewRecord(shape.Kind);
    if (AStep.Factors) StoreScaledAffineProduct(*AStep.Factors, AModelView, shape.Scale, record);
    else StoreScaledAffineRows(AModelView, shape.Scale, record);
    record->Rgba = shape.Rgba;
  }

  // Where the next record of AKind goes.
  QM_WALK_STEP TShapeInstance* NewRecord(TShapeKind AKind) {
    TOutput& out = FOutputs[static_cast<int>(AKind)];
    if (QM_WALK_UNLIKELY(out.Next == out.Limit)) GrowOutput(AKind);
    return out.Next++;
  }

  QM_WALK_RARE void AppendLines(const TWalkObject& AObject, const TAffineRows& AModelView) {
    CloseOutputs();
    static_cast<const TGLLines*>(AObject.Object)->AppendSelf(ToMatrix(AModelView), *FList);
    OpenOutputs();
  }

  QM_WALK_RARE void DrawThroughDoRender(const TWalkObject& AObject, const TAffineRows& AModelView) {
    const TMatrix modelView = ToMatrix(AModelView);
    TGLModelViewScope scope(*FRci, modelView);
    CloseOutputs();
    AObject.Object->DoRender(*FRci, true, AObject.RenderChildren);
    OpenOutputs();
  }

  QM_WALK_RARE TFrame* GrowStack(TFrame* ATop, TFrame*& ALimit) {
    const size_t depth = static_cast<size_t>(ATop - FFrames.data());
    FFrames.resize(2 * FFrames.size());
    ALimit = FFrames.data() + FFrames.size();
    return FFrames.data() + depth;
  }

  // Records written into the list so far.
  size_t Written() const {
    size_t n = 0;
    for (int k = 0; k < ShapeKindCount; ++k) n += static_cast<size_t>(FOutputs[k].Next - FList->Instances[k].data());
    return n;
  }

  // Points the cursors after the vectors' records, with no room yet.
  void OpenOutputs() {
    for (int k = 0; k < ShapeKindCount; ++k) {
      TShapeInstances& v = FList->Instances[k];
      FOutputs[k] = {v.data() + v.size(), v.data() + v.size()};
    }
    FFull = Written() >= FBudget;
  }

  // Gives every vector the length of the records written.
  void CloseOutputs() {
    for (int k = 0; k < ShapeKindCount; ++k) {
      TShapeInstances& v = FList->Instances[k];
      v.resize(static_cast<size_t>(FOutputs[k].Next - v.data()));
    }
  }

  // Adds room for as many records as the vector holds, 256 to 4096 (lengthening costs a little
  // per record even within the capacity), but no more than the budget has left while it lasts:
  // once it is spent, the walk stops before its next step.
  QM_WALK_RARE void GrowOutput(TShapeKind AKind) {
    TShapeInstances& v = FList->Instances[static_cast<int>(AKind)];
    const size_t count = v.size();
    const size_t written = Written();
    size_t room = std::clamp<size_t>(count, 256, 4096);
    if (written >= FBudget) FFull = true;
    else room = std::min(room, FBudget - written);
    v.resize(count + room);
    FOutputs[static_cast<int>(AKind)] = {v.data() + count, v.data() + v.size()};
  }

  static TMatrix ToMatrix(const TAffineRows& ARows) {
    TMatrix m;
    StoreAffineRows(ARows, m);
    return m;
  }

  const TWalkProgram& FProgram;
  // Where the walk stands between two Runs: the node being drawn, and FDepth frames below it.
  TAffineRows FModelView;
  const TWalkStep* FNext;
  const TWalkStep* FEnd;
  size_t FDepth = 0;
  std::vector<TFrame> FFrames;
  // The Run in progress.
  TGLRenderContextInfo* FRci = nullptr;
  TRenderList* FList = nullptr;
  size_t FBudget = 0;
  bool FFull = false;  // the list holds the budget's records
  TOutput FOutputs[ShapeKindCount];
};

// Draws AObject, if visible, as a child of a parent whose model-view matrix is AParentModelView:
// through a walk program, or through its DoRender when the tree cannot be compiled.
void Collect(TGLBaseSceneObject& AObject, const TMatrix& AParentModelView, TGLRenderContextInfo& rci) {
  if (!AObject.Visible()) return;
  TMatrix modelView;
  AffineMultiply(AObject.Matrix(), AParentModelView, modelView);
  TWalkProgram program;
  if (program.Compile(AObject)) {
    TProgramWalk(program, LoadAffineRows(modelView)).Run(rci, SIZE_MAX);
    return;
  }
  TGLModelViewScope scope(rci, modelView);
  AObject.DoRender(rci, true, true);
}

}  // namespace

void CollectRenderList(TGLScene& AScene, TGLCamera& ACamera, TRenderList& AList) {
  AList.Clear();
  TGLBaseSceneObject* root = AScene.Objects();
  if (!root) return;
  const TMatrix view = ACamera.ViewMatrix();
  TGLRenderContextInfo rci(AList, view);
  rci.Scene = &AScene;
  rci.Camera = &ACamera;
  Collect(*root, view, rci);
}

void CollectSceneRenderList(TGLScene& AScene, TRenderList& AList) {
  AList.Clear();
  TGLBaseSceneObject* root = AScene.Objects();
  if (!root) return;
  TGLRenderContextInfo rci(AList, IdentityHmgMatrix);
  rci.Scene = &AScene;
  Collect(*root, IdentityHmgMatrix, rci);
}

void CollectObjectRenderList(TGLBaseSceneObject& AObject, const TMatrix& AParentModelView, TRenderList& AList) {
  AList.Clear();
  TGLRenderContextInfo rci(AList, AParentModelView);
  Collect(AObject, AParentModelView, rci);
}

struct TSceneRenderWalk::TState {
  TGLScene* Scene = nullptr;
  TGLBaseSceneObject* Root = nullptr;  // drawn through its DoRender when Walk is nullptr
  TMatrix RootModelView;
  TWalkProgram Program;
  std::unique_ptr<TProgramWalk> Walk;
  bool InProgress = false;
  // The frame's light, once the first batch has looked for it.
  bool LightKnown = false;
  bool HasLight = false;
  float LightPosition[3] = {0, 0, 0};

  void LookForLight(TRenderList& AList, bool AEnded);
};

TSceneRenderWalk::TSceneRenderWalk() : FState(std::make_unique<TState>()) {}

TSceneRenderWalk::~TSceneRenderWalk() = default;

void TSceneRenderWalk::Start(TGLScene& AScene) {
  Stop();
  TState& s = *FState;
  s.Scene = &AScene;
  s.InProgress = true;
  TGLBaseSceneObject* root = AScene.Objects();
  if (!root || !root->Visible()) return;
  s.Root = root;
  AffineMultiply(root->Matrix(), IdentityHmgMatrix, s.RootModelView);
  if (s.Program.Compile(*root)) s.Walk = std::make_unique<TProgramWalk>(s.Program, LoadAffineRows(s.RootModelView));
}

bool TSceneRenderWalk::CollectNext(TRenderList& AList, size_t ABudget) {
  AList.Clear();
  const TState& s = *FState;
  if (s.InProgress && s.Walk && s.LightKnown) {
    AList.HasLight = s.HasLight;
    std::copy(s.LightPosition, s.LightPosition + 3, AList.LightPosition);
  }
  return CollectMore(AList, ABudget);
}

bool TSceneRenderWalk::CollectMore(TRenderList& AList, size_t ABudget) {
  TState& s = *FState;
  if (!s.InProgress) return true;
  AList.Touch();
  TGLRenderContextInfo rci(AList, IdentityHmgMatrix);
  rci.Scene = s.Scene;
  if (!s.Walk) {
    if (s.Root) {
      TGLModelViewScope scope(rci, s.RootModelView);
      s.Root->DoRender(rci, true, true);
    }
    Stop();
    return true;
  }
  const bool ended = s.Walk->Run(rci, std::max<size_t>(ABudget, 1));
  if (!s.LightKnown) s.LookForLight(AList, ended);
  if (ended) Stop();
  return ended;
}

// The first batch has the light when it reached one; otherwise the rest of the walk may hold it.
void TSceneRenderWalk::TState::LookForLight(TRenderList& AList, bool AEnded) {
  if (!AList.HasLight && !AEnded) {
    TRenderList light;
    TGLRenderContextInfo rci(light, IdentityHmgMatrix);
    rci.Scene = Scene;
    if (Walk->FindLight(rci)) {
      AList.HasLight = true;
      std::copy(light.LightPosition, light.LightPosition + 3, AList.LightPosition);
    }
  }
  LightKnown = true;
  HasLight = AList.HasLight;
  std::copy(AList.LightPosition, AList.LightPosition + 3, LightPosition);
}

bool TSceneRenderWalk::InProgress() const { return FState->InProgress; }

void TSceneRenderWalk::Stop() {
  TState& s = *FState;
  s.Walk.reset();
  s.Scene = nullptr;
  s.Root = nullptr;
  s.InProgress = false;
  s.LightKnown = false;
  s.HasLight = false;
}
