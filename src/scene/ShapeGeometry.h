#pragma once
// The unit meshes of the render list's shape kinds (see RenderList.h), in object space.
//
// Triangle meshes are plain triangle lists: three positions per face, counter-clockwise when
// seen from outside, with one outward unit normal per face. The segment is a line list of two
// positions and has no faces.
#include <cstdint>
#include <vector>

#include "scene/RenderList.h"

struct TMeshPoint {
  float X = 0, Y = 0, Z = 0;
  friend constexpr bool operator==(const TMeshPoint&, const TMeshPoint&) = default;
};

enum class TMeshPrimitive : uint8_t { mpTriangles, mpLines };

struct TShapeMesh {
  TMeshPrimitive Primitive = TMeshPrimitive::mpTriangles;
  // Triangles: 3 per face; lines: 2 per segment.
  std::vector<TMeshPoint> Positions;
  // Triangles only: the outward unit normal of face i (positions 3i .. 3i+2).
  std::vector<TMeshPoint> FaceNormals;

  int VertexCount() const { return static_cast<int>(Positions.size()); }
  int FaceCount() const { return static_cast<int>(FaceNormals.size()); }
};

// The mesh of AKind; built once, shared, never changed.
const TShapeMesh& ShapeMesh(TShapeKind AKind);
