#include "scene/WalkProgram.h"

#include <limits>
#include <type_traits>

#include "scene/Proxy.h"
#include "scene/Shapes.h"

namespace {

// Marks a master whose node is being compiled: meeting it again is a cycle.
constexpr uint32_t InProgress = std::numeric_limits<uint32_t>::max();

uint64_t GLastStamp = 0;  // the last compile's mark; one thread: the GUI thread

TWalkShape WalkShape(const TScaledShape& AShape) {
  using qm_affine::Splat;
  return {{Splat(AShape.Sx), Splat(AShape.Sy), Splat(AShape.Sz)}, AShape.Rgba, AShape.Kind};
}

TWalkKind KindOf(TGLBaseSceneObject& AObject) {
  TWalkKind kind = AObject.WalkKind();
  return kind == TWalkKind::wkUnknown ? TWalkKind::wkVirtual : kind;
}

}  // namespace

void TWalkProgram::Clear() {
  Root = 0;
  Steps.clear();
  Nodes.clear();
  Shapes.clear();
  Objects.clear();
  FPending.clear();
}

bool TWalkProgram::Compile(TGLBaseSceneObject& AObject) {
  Clear();
  FStamp = ++GLastStamp;
  if (!AddOwnSteps(AObject, true)) return false;
  Root = NodeOfAdded(0);
  return true;
}

// Adds the steps that draw AObject, as its DoRender(rci, true, renderChildren) does, under
// AFactors · M (nullptr: under M).
bool TWalkProgram::AddObject(TGLBaseSceneObject& AObject, const TAffineFactors* AFactors, bool renderChildren) {
  const size_t from = FPending.size();
  if (!AddOwnSteps(AObject, renderChildren)) return false;
  DrawAddedUnder(from, AFactors);
  return true;
}

// Adds the steps that draw AObject, as its DoRender(rci, true, renderChildren) does, under M.
bool TWalkProgram::AddOwnSteps(TGLBaseSceneObject& AObject, bool renderChildren) {
  if (AObject.FWalkKind == TWalkKind::wkUnknown) AObject.FWalkKind = KindOf(AObject);
  switch (AObject.FWalkKind) {
    case TWalkKind::wkProxy:
      return AddProxy(static_cast<TGLProxyObject&>(AObject), renderChildren);
    case TWalkKind::wkUnknown:
    case TWalkKind::wkVirtual:
      AddObjectStep(AObject, TWalkOp::woDoRender, renderChildren);
      return true;
    case TWalkKind::wkContainer:
      break;
    case TWalkKind::wkCone: {
      const auto& cone = static_cast<const TGLCone&>(AObject);
      if (cone.Collects()) {
        Shapes.push_back(WalkShape(cone.Collected()));
        AddStep(nullptr, TWalkOp::woShape, static_cast<uint32_t>(Shapes.size() - 1));
      }
      break;
    }
    case TWalkKind::wkCube:
      Shapes.push_back(WalkShape(static_cast<const TGLCube&>(AObject).Collected()));
      AddStep(nullptr, TWalkOp::woShape, static_cast<uint32_t>(Shapes.size() - 1));
      break;
    case TWalkKind::wkLines:
      AddObjectStep(AObject, TWalkOp::woLines, false);
      break;
  }
  return !renderChildren || AddChildren(AObject);
}

// Adds the steps of every visible child under its own matrix, as RenderChildren draws them.
bool TWalkProgram::AddChildren(TGLBaseSceneObject& AObject) {
  for (TGLBaseSceneObject* child : AObject.FChildren) {
    if (!child->FVisible) continue;
    if (!AddObject(*child, child->FIdentityMatrix ? nullptr : &child->FFactors, true)) return false;
  }
  return true;
}

// As TGLProxyObject::DoRender: the master (its node, once for all its proxies), then the
// proxy's own children. Nothing of it may draw through DoRender, which could reach the proxy.
bool TWalkProgram::AddProxy(TGLProxyObject& AProxy, bool renderChildren) {
  if (AProxy.FRendering) return true;  // drawing already: it draws nothing
  const size_t from = FPending.size();
  if (TGLBaseSceneObject* master = AProxy.FMasterObject.Get()) {
    uint32_t node = 0;
    if (!MasterNode(*master, AProxy.FProxyOptions.Contains(pooObjects), node)) return false;
    if (Nodes[node].Count > 0) {
      const bool placed = AProxy.FProxyOptions.Contains(pooTransformation) && !master->FIdentityMatrix;
      AddNodeStep(node);
      DrawAddedUnder(FPending.size() - 1, placed ? &master->FFactors : nullptr);
    }
  }
  if (renderChildren && !AddChildren(AProxy)) return false;
  return !DrawsThroughDoRender(from);
}

// The node of AMaster drawn as by DoRender(rci, true, renderChildren) under M; false for a
// cycle or a failed compile.
bool TWalkProgram::MasterNode(TGLBaseSceneObject& AMaster, bool renderChildren, uint32_t& ANode) {
  static_assert(std::is_same_v<decltype(FStamp), std::remove_extent_t<decltype(AMaster.FWalkStamps)>>,
                "a compile's mark has the width of the marks it leaves");
  uint64_t& stamp = AMaster.FWalkStamps[renderChildren];
  uint32_t& node = AMaster.FWalkNodes[renderChildren];
  if (stamp == FStamp) {
    ANode = node;
    return node != InProgress;
  }
  stamp = FStamp;
  node = InProgress;
  const size_t from = FPending.size();
  if (!AddOwnSteps(AMaster, renderChildren)) return false;
  node = ANode = NodeOfAdded(from);
  return true;
}

void TWalkProgram::AddStep(const TAffineFactors* AFactors, TWalkOp AOp, uint32_t AIndex) {
  FPending.push_back({AFactors, nullptr, AIndex, AOp});
}

// Adds a step that draws ANode (not empty) under M: the node's one step itself, if it has one.
void TWalkProgram::AddNodeStep(uint32_t ANode) {
  const TWalkNode& n = Nodes[ANode];
  if (n.Count == 1) FPending.push_back(Steps[n.First]);
  else AddStep(nullptr, TWalkOp::woNode, ANode);
}

void TWalkProgram::AddObjectStep(TGLBaseSceneObject& AObject, TWalkOp AOp, bool renderChildren) {
  Objects.push_back({&AObject, renderChildren});
  AddStep(nullptr, AOp, static_cast<uint32_t>(Objects.size() - 1));
}

// Makes the steps added from AFrom on draw under AFactors · M: one step drawn under M takes
// the factors itself, and so does one shape with a placement of its own (as its outer one);
// more steps become a node of their own.
void TWalkProgram::DrawAddedUnder(size_t AFrom, const TAffineFactors* AFactors) {
  const size_t count = FPending.size() - AFrom;
  if (!AFactors || count == 0) return;
  TWalkStep& last = FPending.back();
  if (count == 1 && !last.Factors) {
    last.Factors = AFactors;
    return;
  }
  if (count == 1 && last.Op == TWalkOp::woShape) {
    last = {AFactors, last.Factors, last.Index, TWalkOp::woShapeIn};
    return;
  }
  const uint32_t node = NodeOfAdded(AFrom);
  AddStep(AFactors, TWalkOp::woNode, node);
}

// Moves the steps added from AFrom on into a new node.
uint32_t TWalkProgram::NodeOfAdded(size_t AFrom) {
  TWalkNode n;
  n.First = static_cast<uint32_t>(Steps.size());
  n.Count = static_cast<uint32_t>(FPending.size() - AFrom);
  for (size_t i = AFrom; i < FPending.size(); ++i) {
    const TWalkStep& s = FPending[i];
    n.ShapesOnly = n.ShapesOnly && (s.Op == TWalkOp::woShape || s.Op == TWalkOp::woShapeIn);
    n.HasDoRender =
        n.HasDoRender || s.Op == TWalkOp::woDoRender || (s.Op == TWalkOp::woNode && Nodes[s.Index].HasDoRender);
    Steps.push_back(s);
  }
  FPending.resize(AFrom);
  Nodes.push_back(n);
  return static_cast<uint32_t>(Nodes.size() - 1);
}

bool TWalkProgram::DrawsThroughDoRender(size_t AFrom) const {
  for (size_t i = AFrom; i < FPending.size(); ++i) {
    const TWalkStep& s = FPending[i];
    if (s.Op == TWalkOp::woDoRender || (s.Op == TWalkOp::woNode && Nodes[s.Index].HasDoRender)) return true;
  }
  return false;
}
