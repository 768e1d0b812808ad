#include "scene/Traversal.h"

#include <algorithm>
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

// Runs a walk program: draws its nodes, keeping the steps still to take on an explicit stack.
//
// While it runs, records are written through a cursor into room the walk adds at the end of each
// of the list's vectors, a bounded piece at a time (a new element is left uninitialised); the
// vectors get their true lengths back before an object draws through its DoRender and when the
// walk ends.
class TProgramWalk {
public:
  TProgramWalk(TGLRenderContextInfo& rci, const TWalkProgram& AProgram)
      : FRci(rci), FList(rci.RenderList()), FProgram(AProgram) {
    FFrames.resize(64);
    FLimit = FFrames.data() + FFrames.size();
    OpenOutputs();
  }
  ~TProgramWalk() { CloseOutputs(); }
  TProgramWalk(const TProgramWalk&) = delete;
  TProgramWalk& operator=(const TProgramWalk&) = delete;

  // Draws the program's root node under AModelView. The node being drawn lives in locals (its
  // model-view matrix, its next and end step); the frames hold the nodes it interrupted, and a
  // node whose steps are all taken is not kept when it starts another.
  void Run(const TAffineRows& AModelView) {
    TAffineRows modelView = AModelView;
    const TWalkStep* next = FirstStep(FProgram.Nodes[FProgram.Root]);
    const TWalkStep* end = next + FProgram.Nodes[FProgram.Root].Count;
    TFrame* top = FFrames.data();
    for (;;) {
      if (next == end) {
        if (top == FFrames.data()) return;
        --top;
        modelView = top->ModelView;
        next = top->Next;
        end = top->End;
        continue;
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
        if (QM_WALK_UNLIKELY(top == FLimit)) top = GrowStack(top);
        *top++ = TFrame{modelView, next, end};
      }
      modelView = placed;
      next = FirstStep(node);
      end = next + node.Count;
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
    static_cast<const TGLLines*>(AObject.Object)->AppendSelf(ToMatrix(AModelView), FList);
    OpenOutputs();
  }

  QM_WALK_RARE void DrawThroughDoRender(const TWalkObject& AObject, const TAffineRows& AModelView) {
    const TMatrix modelView = ToMatrix(AModelView);
    TGLModelViewScope scope(FRci, modelView);
    CloseOutputs();
    AObject.Object->DoRender(FRci, true, AObject.RenderChildren);
    OpenOutputs();
  }

  QM_WALK_RARE TFrame* GrowStack(TFrame* ATop) {
    const size_t depth = static_cast<size_t>(ATop - FFrames.data());
    FFrames.resize(2 * FFrames.size());
    FLimit = FFrames.data() + FFrames.size();
    return FFrames.data() + depth;
  }

  // Points the cursors after the vectors' records, with no room yet.
  void OpenOutputs() {
    for (int k = 0; k < ShapeKindCount; ++k) {
      TShapeInstances& v = FList.Instances[k];
      FOutputs[k] = {v.data() + v.size(), v.data() + v.size()};
    }
  }

  // Gives every vector the length of the records written.
  void CloseOutputs() {
    for (int k = 0; k < ShapeKindCount; ++k) {
      TShapeInstances& v = FList.Instances[k];
      v.resize(static_cast<size_t>(FOutputs[k].Next - v.data()));
    }
  }

  // Adds room for as many records as the vector holds, 256 to 4096 (lengthening costs a little
  // per record even within the capacity).
  QM_WALK_RARE void GrowOutput(TShapeKind AKind) {
    TShapeInstances& v = FList.Instances[static_cast<int>(AKind)];
    const size_t count = v.size();
    v.resize(count + std::clamp<size_t>(count, 256, 4096));
    FOutputs[static_cast<int>(AKind)] = {v.data() + count, v.data() + v.size()};
  }

  static TMatrix ToMatrix(const TAffineRows& A) {
    TMatrix m;
    StoreAffineRows(A, m);
    return m;
  }

  TGLRenderContextInfo& FRci;
  TRenderList& FList;
  const TWalkProgram& FProgram;
  TOutput FOutputs[ShapeKindCount];
  std::vector<TFrame> FFrames;
  TFrame* FLimit;  // the end of FFrames
};

// Draws AObject, if visible, as a child of a parent whose model-view matrix is AParentModelView:
// through a walk program, or through its DoRender when the tree cannot be compiled.
void Collect(TGLBaseSceneObject& AObject, const TMatrix& AParentModelView, TGLRenderContextInfo& rci) {
  if (!AObject.Visible()) return;
  TMatrix modelView;
  AffineMultiply(AObject.Matrix(), AParentModelView, modelView);
  TWalkProgram program;
  if (program.Compile(AObject)) {
    TProgramWalk(rci, program).Run(LoadAffineRows(modelView));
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
