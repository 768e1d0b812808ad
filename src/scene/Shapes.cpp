#include "scene/Shapes.h"

#include "scene/AffineMath.h"
#include "scene/RenderContext.h"

QM_IMPLEMENT_COMPONENT(TGLCone)
QM_IMPLEMENT_COMPONENT(TGLCube)
QM_IMPLEMENT_COMPONENT(TGLLines)

namespace {

template <class T>
bool ChangeValue(T& Field, T Value) {
  if (Field == Value) return false;
  Field = Value;
  return true;
}

}  // namespace

// TGLCone

void TGLCone::DeclareProperties(TPropertyList& P) {
  P.Add("Height", &TGLCone::Height, &TGLCone::SetHeight).DefaultSingle(1.0f);
  P.Add("BottomRadius", &TGLCone::BottomRadius, &TGLCone::SetBottomRadius).DefaultSingle(0.5f);
  P.Add("Slices", &TGLCone::Slices, &TGLCone::SetSlices).Default(16);
  P.Add("Stacks", &TGLCone::Stacks, &TGLCone::SetStacks).Default(4);
}

void TGLCone::SetHeight(float Value) {
  if (ChangeSingle(FHeight, Value)) NotifyChange();
}
void TGLCone::SetBottomRadius(float Value) {
  if (ChangeSingle(FBottomRadius, Value)) NotifyChange();
}
void TGLCone::SetSlices(int32_t Value) {
  if (ChangeValue(FSlices, Value)) NotifyChange();
}
void TGLCone::SetStacks(int32_t Value) {
  if (ChangeValue(FStacks, Value)) NotifyChange();
}
void TGLCone::SetParts(TConeParts Value) {
  if (ChangeValue(FParts, Value)) NotifyChange();
}

void TGLCone::DoRender(TGLRenderContextInfo& rci, bool renderSelf, bool renderChildren) {
  if (renderSelf && Collects()) AppendScaledShape(rci.RenderList(), Collected(), LoadAffineRows(rci.ModelViewMatrix()));
  if (renderChildren && Count() > 0) RenderChildren(rci);
}

// TGLCube

void TGLCube::DeclareProperties(TPropertyList& P) {
  P.Add("CubeWidth", &TGLCube::CubeWidth, &TGLCube::SetCubeWidth).DefaultSingle(1.0f);
  P.Add("CubeHeight", &TGLCube::CubeHeight, &TGLCube::SetCubeHeight).DefaultSingle(1.0f);
  P.Add("CubeDepth", &TGLCube::CubeDepth, &TGLCube::SetCubeDepth).DefaultSingle(1.0f);
}

void TGLCube::SetCubeWidth(float Value) {
  if (ChangeSingle(FCubeWidth, Value)) NotifyChange();
}
void TGLCube::SetCubeHeight(float Value) {
  if (ChangeSingle(FCubeHeight, Value)) NotifyChange();
}
void TGLCube::SetCubeDepth(float Value) {
  if (ChangeSingle(FCubeDepth, Value)) NotifyChange();
}

void TGLCube::DoRender(TGLRenderContextInfo& rci, bool renderSelf, bool renderChildren) {
  if (renderSelf) AppendScaledShape(rci.RenderList(), Collected(), LoadAffineRows(rci.ModelViewMatrix()));
  if (renderChildren && Count() > 0) RenderChildren(rci);
}

// TGLLines

void TGLLines::DeclareProperties(TPropertyList& P) {
  P.Add("SplineMode", &TGLLines::SplineMode, &TGLLines::SetSplineMode).Default(lsmLines);
  P.Add("NodesAspect", &TGLLines::NodesAspect, &TGLLines::SetNodesAspect).Default(lnaAxes);
  P.Add("LineWidth", &TGLLines::LineWidth, &TGLLines::SetLineWidth).DefaultSingle(2.0f);
}

void TGLLines::AddNode(float x, float y, float z) {
  FNodes.push_back(PointMake(x, y, z));
  NotifyChange();
}

void TGLLines::SetSplineMode(TGLLineSplineMode Value) {
  if (ChangeValue(FSplineMode, Value)) NotifyChange();
}
void TGLLines::SetNodesAspect(TGLLineNodesAspect Value) {
  if (ChangeValue(FNodesAspect, Value)) NotifyChange();
}
void TGLLines::SetLineWidth(float Value) {
  if (ChangeSingle(FLineWidth, Value)) NotifyChange();
}

void TGLLines::DoRender(TGLRenderContextInfo& rci, bool renderSelf, bool renderChildren) {
  if (renderSelf) AppendSelf(rci.ModelViewMatrix(), rci.RenderList());
  if (renderChildren && Count() > 0) RenderChildren(rci);
}

void TGLLines::AppendSelf(const TMatrix& AModelView, TRenderList& AList) const {
  if (FNodes.size() < 2) return;
  // Segment i maps (0, 0, 0) to node i and (1, 0, 0) to node i + 1; its y and z axes are the
  // lines' own, which the renderer does not use for a segment.
  const TMatrix& mv = AModelView;
  const uint32_t rgba = FLineColor.Rgba();
  for (size_t i = 0; i + 1 < FNodes.size(); ++i) {
    const TVector& a = FNodes[i];
    const TVector& b = FNodes[i + 1];
    const float d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    TShapeInstance& s = AList.Instances[static_cast<int>(TShapeKind::skSegment)].emplace_back();
    for (int c = 0; c < 3; ++c) {
      s.M[0][c] = d[0] * mv.M[0][c] + d[1] * mv.M[1][c] + d[2] * mv.M[2][c];
      s.M[1][c] = mv.M[1][c];
      s.M[2][c] = mv.M[2][c];
      s.M[3][c] = a[0] * mv.M[0][c] + a[1] * mv.M[1][c] + a[2] * mv.M[2][c] + mv.M[3][c];
    }
    s.Rgba = rgba;
  }
}
