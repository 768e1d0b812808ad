#pragma once
// The shapes the scene collects for the renderer: cone, cube and lines.
//
// Each shape appends its instances to the render list in DoRender, scaled from the render
// list's unit shapes, in its material's front diffuse colour (lines: their line colour).
#include <vector>

#include "platform/TypeInfo.h"
#include "scene/AffineMath.h"
#include "scene/EnumSet.h"
#include "scene/SceneObjects.h"

// What a cone or a cube collects of itself: its kind's unit shape scaled by (Sx, Sy, Sz), in Rgba.
struct TScaledShape {
  TShapeKind Kind;
  float Sx, Sy, Sz;
  uint32_t Rgba;
};

// Writes AShape placed by AModelView to the record at AOut, once, with whole-row stores.
inline void StoreScaledShape(const TScaledShape& AShape, const TAffineRows& AModelView, TShapeInstance* AOut) {
  StoreScaledAffineRows(AModelView, AShape.Sx, AShape.Sy, AShape.Sz, AOut);
  AOut->Rgba = AShape.Rgba;
}

// Appends AShape placed by AModelView to AList, written in place in the list (which leaves a new
// element uninitialised).
inline void AppendScaledShape(TRenderList& AList, const TScaledShape& AShape, const TAffineRows& AModelView) {
  StoreScaledShape(AShape, AModelView, &AList.Instances[static_cast<int>(AShape.Kind)].emplace_back());
}

enum TConePart : uint8_t { coSides, coBottom };
using TConeParts = TEnumSet<TConePart>;

// A cone around +Y centred on its origin: base at y = -Height/2, apex at y = +Height/2. With
// three slices it is a pyramid over a triangle whose first corner points toward -Z and whose
// next two lie at 120 degrees toward +X and -X.
//
// Every cone is collected as the three-sided unit cone (skCone3) scaled by (BottomRadius,
// Height, BottomRadius), whatever its Slices and Stacks: the renderer has no rounder cone.
class TGLCone : public TGLCustomSceneObject {
  QM_CLASS(TGLCone, TGLCustomSceneObject)

  explicit TGLCone(TComponent* AOwner) : TGLCustomSceneObject(AOwner) {}

  float Height() const { return FHeight; }
  void SetHeight(float AValue);
  float BottomRadius() const { return FBottomRadius; }
  void SetBottomRadius(float AValue);
  int32_t Slices() const { return FSlices; }
  void SetSlices(int32_t AValue);
  int32_t Stacks() const { return FStacks; }
  void SetStacks(int32_t AValue);
  // Sides and bottom by default; a cone without parts is not collected.
  TConeParts Parts() const { return FParts; }
  void SetParts(TConeParts AValue);

  void DoRender(TGLRenderContextInfo& rci, bool renderSelf, bool renderChildren) override;
  // Whether the cone collects itself (it has parts), and as what.
  bool Collects() const { return !FParts.Empty(); }
  TScaledShape Collected() const {
    return {TShapeKind::skCone3, FBottomRadius, FHeight, FBottomRadius, Material().FrontProperties().Diffuse().Rgba()};
  }

protected:
  ~TGLCone() override = default;

private:
  float FHeight = 1.0f;
  float FBottomRadius = 0.5f;
  int32_t FSlices = 16;
  int32_t FStacks = 4;
  TConeParts FParts{coSides, coBottom};
};

// A box centred on its origin with faces parallel to the axes; edge 1 by default. Collected as
// the unit cube (skCube) scaled by (CubeWidth, CubeHeight, CubeDepth).
class TGLCube : public TGLCustomSceneObject {
  QM_CLASS(TGLCube, TGLCustomSceneObject)

  explicit TGLCube(TComponent* AOwner) : TGLCustomSceneObject(AOwner) {}

  float CubeWidth() const { return FCubeWidth; }
  void SetCubeWidth(float AValue);
  float CubeHeight() const { return FCubeHeight; }
  void SetCubeHeight(float AValue);
  float CubeDepth() const { return FCubeDepth; }
  void SetCubeDepth(float AValue);

  void DoRender(TGLRenderContextInfo& rci, bool renderSelf, bool renderChildren) override;
  // What the cube collects of itself.
  TScaledShape Collected() const {
    return {TShapeKind::skCube, FCubeWidth, FCubeHeight, FCubeDepth, Material().FrontProperties().Diffuse().Rgba()};
  }

protected:
  ~TGLCube() override = default;

private:
  float FCubeWidth = 1.0f;
  float FCubeHeight = 1.0f;
  float FCubeDepth = 1.0f;
};

// How the nodes of a line are joined.
enum TGLLineSplineMode : uint8_t { lsmLines };  // straight segments from node to node
// How the nodes themselves are marked.
enum TGLLineNodesAspect : uint8_t { lnaInvisible, lnaAxes, lnaCube };

// A polyline through its nodes. Each straight segment is collected as one skSegment instance
// in LineColor. Node marks are not collected (the renderer has no shape for them), so every
// NodesAspect draws like lnaInvisible; LineWidth is kept for the renderer's use.
class TGLLines : public TGLCustomSceneObject {
  QM_CLASS(TGLLines, TGLCustomSceneObject)

  explicit TGLLines(TComponent* AOwner) : TGLCustomSceneObject(AOwner) {}

  // Appends a node (a point in object space).
  void AddNode(float AX, float AY, float AZ);
  const std::vector<TVector>& Nodes() const { return FNodes; }
  int NodeCount() const { return static_cast<int>(FNodes.size()); }

  TGLLineSplineMode SplineMode() const { return FSplineMode; }
  void SetSplineMode(TGLLineSplineMode AValue);
  TGLLineNodesAspect NodesAspect() const { return FNodesAspect; }
  void SetNodesAspect(TGLLineNodesAspect AValue);
  // White by default.
  TGLColor& LineColor() { return FLineColor; }
  const TGLColor& LineColor() const { return FLineColor; }
  float LineWidth() const { return FLineWidth; }
  void SetLineWidth(float AValue);

  void DoRender(TGLRenderContextInfo& rci, bool renderSelf, bool renderChildren) override;
  // Appends what the lines collect of themselves under AModelView to AList.
  void AppendSelf(const TMatrix& AModelView, TRenderList& AList) const;

protected:
  ~TGLLines() override = default;

private:
  std::vector<TVector> FNodes;
  TGLColor FLineColor;
  float FLineWidth = 2.0f;
  TGLLineSplineMode FSplineMode = lsmLines;
  TGLLineNodesAspect FNodesAspect = lnaAxes;
};

QM_ENUM_TYPE(TGLLineSplineMode, "lsmLines")
QM_ENUM_TYPE(TGLLineNodesAspect, "lnaInvisible", "lnaAxes", "lnaCube")
