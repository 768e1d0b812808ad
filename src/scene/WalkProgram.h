#pragma once
// TWalkProgram: what one traversal of an object tree draws, compiled from the objects before
// the walk, so that the walk reads a few compact arrays instead of the objects.
//
// A node lists, in drawing order, the steps of an object drawn under its model-view matrix M:
// each step appends a shape, draws another node, draws lines, or calls an object's DoRender,
// under M or under Factors · M. An object drawn under M itself adds its steps to its parent's
// node; a proxy's node holds its master's steps (or one step that draws the master under its
// local matrix) and then its own children's. Each master is compiled once however many proxies
// show it, so the program grows with the objects, not with the shapes they draw.
//
// The program draws what DoRender(rci, true, true) of the root draws, in the same order and
// with the same products, apart from the proxies' guard: a proxy reached while it is drawing
// draws nothing. Compile therefore refuses a tree in which that could happen or could not be
// seen: when proxies and masters form a cycle, and when an object that draws through its own
// DoRender would be drawn while a proxy is drawing. The caller then draws through DoRender.
#include <cstdint>
#include <vector>

#include "scene/AffineMath.h"
#include "scene/RenderList.h"

class TGLBaseSceneObject;
class TGLProxyObject;

enum class TWalkOp : uint8_t {
  woShape,     // appends Shapes[Index]
  woShapeIn,   // appends Shapes[Index] under Inner · (the step's matrix)
  woNode,      // draws Nodes[Index]
  woLines,     // the lines Objects[Index].Object append their segments
  woDoRender,  // Objects[Index].Object->DoRender(rci, true, Objects[Index].RenderChildren)
};

struct TWalkStep {
  const TAffineFactors* Factors;  // the step is drawn under Factors · M; nullptr: under M
  const TAffineFactors* Inner;    // woShapeIn: the shape's own placement
  uint32_t Index;
  TWalkOp Op;
};

struct TWalkNode {
  uint32_t First = 0;  // its steps are Steps[First .. First + Count - 1]
  uint32_t Count = 0;
  bool ShapesOnly = true;    // every step is a woShape or a woShapeIn
  bool HasDoRender = false;  // a woDoRender step is in it or in a node it draws
};

// A shape as the walk appends it: its kind's unit shape scaled by Scale (rows 0..2), in Rgba.
struct TWalkShape {
  qm_affine::TRow Scale[3];
  uint32_t Rgba;
  TShapeKind Kind;
};

struct TWalkObject {
  TGLBaseSceneObject* Object;
  bool RenderChildren;
};

class TWalkProgram {
public:
  // Compiles what AObject's DoRender(rci, true, true) draws (its Visible is not looked at) as
  // node Root; false when the tree cannot be compiled (see above). Whatever was compiled before
  // is dropped; the vectors keep their capacity.
  bool Compile(TGLBaseSceneObject& AObject);

  uint32_t Root = 0;
  std::vector<TWalkStep> Steps;
  std::vector<TWalkNode> Nodes;
  std::vector<TWalkShape> Shapes;
  std::vector<TWalkObject> Objects;

private:
  void Clear();
  bool AddObject(TGLBaseSceneObject& AObject, const TAffineFactors* AFactors, bool renderChildren);
  bool AddOwnSteps(TGLBaseSceneObject& AObject, bool renderChildren);
  bool AddChildren(TGLBaseSceneObject& AObject);
  bool AddProxy(TGLProxyObject& AProxy, bool renderChildren);
  bool MasterNode(TGLBaseSceneObject& AMaster, bool renderChildren, uint32_t& ANode);
  void AddStep(const TAffineFactors* AFactors, TWalkOp AOp, uint32_t AIndex);
  void AddObjectStep(TGLBaseSceneObject& AObject, TWalkOp AOp, bool renderChildren);
  void AddNodeStep(uint32_t ANode);
  void DrawAddedUnder(size_t AFrom, const TAffineFactors* AFactors);
  uint32_t NodeOfAdded(size_t AFrom);
  bool DrawsThroughDoRender(size_t AFrom) const;

  // The steps of the nodes being compiled, innermost last; a finished node moves its own to Steps.
  std::vector<TWalkStep> FPending;
  // This compile's mark in the masters it has met (TGLBaseSceneObject::FWalkStamps): the count
  // of compiles so far, of the marks' width. A 64-bit count does not wrap while a program runs,
  // so a mark left by an earlier compile never equals a later compile's; no compile marks 0,
  // the mark of an object no compile has met.
  uint64_t FStamp = 0;
};
