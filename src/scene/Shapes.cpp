/*
 * Implements the property setters and render paths of the cone, the cube and the lines. Each
 * setter stores a value only when it differs, and only then calls NotifyChange. DoRender appends
 * the object's own instances to the render list under the current model-view matrix, then draws
 * its children through RenderChildren; cone and cube append one scaled unit shape, and lines
 * append one segment instance for each pair of consecutive nodes.
 */
#include "scene/Shapes.h"

#include "scene/AffineMath.h"
#include "scene/RenderContext.h"

QM_IMPLEMENT_COMPONENT(TGLCone)
QM_IMPLEMENT_COMPONENT(TGLCube)
QM_IMPLEMENT_COMPONENT(TGLLines)

namespace {

template <class T>
bool ChangeValue(T& AField, T AValue) {
  // Returns whether the field changed, so that an assignment of the same value reports nothing.
  if (AField == AValue) return false;
  AField = AValue;
  return true;
}

}  // namespace

// TGLCone

void TGLCone::DeclareProperties(TPropertyList& AList) {
  AList.Add("Height", &TGLCone::Height, &TGLCone::SetHeight).DefaultSingle(1.0f);
  AList.Add("BottomRadius", &TGLCone::BottomRadius, &TGLCone::SetBottomRadius).DefaultSingle(0.5f);
  AList.Add("Slices", &TGLCone::Slices, &TGLCone::SetSlices).Default(16);
  AList.Add("Stacks", &TGLCone::Stacks, &TGLCone::SetStacks).Default(4);
}

void TGLCone::SetHeight(float AValue) {
  if (ChangeSingle(FHeight, AValue)) NotifyChange();
}
void TGLCone::SetBottomRadius(float AValue) {
  if (ChangeSingle(FBottomRadius, AValue)) NotifyChange();
}
void TGLCone::SetSlices(int32_t AValue) {
  if (ChangeValue(FSlices, AValue)) NotifyChange();
}
void TGLCone::SetStacks(int32_t AValue) {
  if (ChangeValue(FStacks, AValue)) NotifyChange();
}
// An empty set stops the cone from being collected at all.
void TGLCone::SetParts(TConeParts AValue) {
  if (ChangeValue(FParts, AValue)) NotifyChange();
}

void TGLCone::DoRender(TGLRenderContextInfo& rci, bool renderSelf, bool renderChildren) {
  // The cone appends itself only when it has parts; the children are drawn after it, and only when
  // there are any.
  if (renderSelf && Collects()) AppendScaledShape(rci.RenderList(), Collected(), LoadAffineRows(rci.ModelViewMatrix()));
  if (renderChildren && Count() > 0) RenderChildren(rci);
}

// TGLCube

void TGLCube::DeclareProperties(TPropertyList& AList) {
  AList.Add("CubeWidth", &TGLCube::CubeWidth, &TGLCube::SetCubeWidth).DefaultSingle(1.0f);
  AList.Add("CubeHeight", &TGLCube::CubeHeight, &TGLCube::SetCubeHeight).DefaultSingle(1.0f);
  AList.Add("CubeDepth", &TGLCube::CubeDepth, &TGLCube::SetCubeDepth).DefaultSingle(1.0f);
}

void TGLCube::SetCubeWidth(float AValue) {
  if (ChangeSingle(FCubeWidth, AValue)) NotifyChange();
}
void TGLCube::SetCubeHeight(float AValue) {
  if (ChangeSingle(FCubeHeight, AValue)) NotifyChange();
}
void TGLCube::SetCubeDepth(float AValue) {
  if (ChangeSingle(FCubeDepth, AValue)) NotifyChange();
}

void TGLCube::DoRender(TGLRenderContextInfo& rci, bool renderSelf, bool renderChildren) {
  // Unlike the cone, the cube always appends itself when renderSelf is set.
  if (renderSelf) AppendScaledShape(rci.RenderList(), Collected(), LoadAffineRows(rci.ModelViewMatrix()));
  if (renderChildren && Count() > 0) RenderChildren(rci);
}

// TGLLines

void TGLLines::DeclareProperties(TPropertyList& AList) {
  AList.Add("SplineMode", &TGLLines::SplineMode, &TGLLines::SetSplineMode).Default(lsmLines);
  AList.Add("NodesAspect", &TGLLines::NodesAspect, &TGLLines::SetNodesAspect).Default(lnaAxes);
  AList.Add("LineWidth", &TGLLines::LineWidth, &TGLLines::SetLineWidth).DefaultSingle(2.0f);
}

void TGLLines::AddNode(float AX, float AY, float AZ) {
  // Every node is appended and reported, a repeated node included.
  FNodes.push_back(PointMake(AX, AY, AZ));
  NotifyChange();
}

void TGLLines::SetSplineMode(TGLLineSplineMode AValue) {
  if (ChangeValue(FSplineMode, AValue)) NotifyChange();
}
void TGLLines::SetNodesAspect(TGLLineNodesAspect AValue) {
  if (ChangeValue(FNodesAspect, AValue)) NotifyChange();
}
void TGLLines::SetLineWidth(float AValue) {
  if (ChangeSingle(FLineWidth, AValue)) NotifyChange();
}

void TGLLines::DoRender(TGLRenderContextInfo& rci, bool renderSelf, bool renderChildren) {
  if (renderSelf) AppendSelf(rci.ModelViewMatrix(), rci.RenderList());
  if (renderChildren && Count() > 0) RenderChildren(rci);
}

void TGLLines::AppendSelf(const TMatrix& AModelView, TRenderList& AList) const {
  // Fewer than two nodes make no segment: one node gives nothing, three nodes give two segments.
  if (FNodes.size() < 2) return;
  // Segment i maps (0, 0, 0) to node i and (1, 0, 0) to node i + 1; its y and z axes are the
  // lines' own, which the renderer does not use for a segment.
  const TMatrix& mv = AModelView;
  // The colour is read once and shared by all the segments.
  const uint32_t rgba = FLineColor.Rgba();
  for (size_t i = 0; i + 1 < FNodes.size(); ++i) {
    const TVector& a = FNodes[i];
    const TVector& b = FNodes[i + 1];
    // d is the segment's vector in object space, from node i to node i + 1.
    const float d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    TShapeInstance& s = AList.Instances[static_cast<int>(TShapeKind::skSegment)].emplace_back();
    for (int c = 0; c < 3; ++c) {
      // Row 0 is d through the upper 3×3 of the model-view and row 3 is node a as a point, so the
      // unit segment runs from a to b in view space: with an identity model-view, a = (1, 0, 0)
      // and b = (1, 2, 0), row 0 is (0, 2, 0) and row 3 is (1, 0, 0).
      s.M[0][c] = d[0] * mv.M[0][c] + d[1] * mv.M[1][c] + d[2] * mv.M[2][c];
      s.M[1][c] = mv.M[1][c];
      s.M[2][c] = mv.M[2][c];
      s.M[3][c] = a[0] * mv.M[0][c] + a[1] * mv.M[1][c] + a[2] * mv.M[2][c] + mv.M[3][c];
    }
    s.Rgba = rgba;
  }
}
