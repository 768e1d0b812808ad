#include "scene/ShapeGeometry.h"

#include <cmath>

namespace {

struct TPoint3 {
  double X, Y, Z;
};

TMeshPoint ToMesh(const TPoint3& APoint) {
  return {static_cast<float>(APoint.X), static_cast<float>(APoint.Y), static_cast<float>(APoint.Z)};
}

// Appends the triangle AFirst, ASecond, AThird (counter-clockwise from outside) with its outward normal.
void AddTriangle(TShapeMesh& AMesh, const TPoint3& AFirst, const TPoint3& ASecond, const TPoint3& AThird) {
  AMesh.Positions.push_back(ToMesh(AFirst));
  AMesh.Positions.push_back(ToMesh(ASecond));
  AMesh.Positions.push_back(ToMesh(AThird));
  const TPoint3 u{ASecond.X - AFirst.X, ASecond.Y - AFirst.Y, ASecond.Z - AFirst.Z};
  const TPoint3 v{AThird.X - AFirst.X, AThird.Y - AFirst.Y, AThird.Z - AFirst.Z};
  TPoint3 n{u.Y * v.Z - u.Z * v.Y, u.Z * v.X - u.X * v.Z, u.X * v.Y - u.Y * v.X};
  const double len = std::sqrt(n.X * n.X + n.Y * n.Y + n.Z * n.Z);
  AMesh.FaceNormals.push_back(ToMesh({n.X / len, n.Y / len, n.Z / len}));
}

// Three-sided cone, height 1, base radius 1, centred: apex (0, 0.5, 0), base corners at
// y = -0.5 starting toward -Z and following at 120 degrees toward +X, then -X.
TShapeMesh MakeCone3() {
  TShapeMesh M;
  const double s = std::sqrt(3.0) / 2;  // sin 120 degrees
  const TPoint3 apex{0, 0.5, 0};
  const TPoint3 c0{0, -0.5, -1};
  const TPoint3 c1{s, -0.5, 0.5};
  const TPoint3 c2{-s, -0.5, 0.5};
  // Sides: seen from outside, the corners run c0 -> c2 -> c1 counter-clockwise.
  AddTriangle(M, apex, c1, c0);
  AddTriangle(M, apex, c2, c1);
  AddTriangle(M, apex, c0, c2);
  // Bottom, seen from below.
  AddTriangle(M, c0, c1, c2);
  return M;
}

// Cube of edge 1 centred on the origin: two triangles per face.
TShapeMesh MakeCube() {
  TShapeMesh M;
  const double h = 0.5;
  // Each face: the axis of its normal, the sign, and two in-plane axes (u, v) with u x v = normal.
  struct TFace {
    int N, U, V;
    double Sign;
  };
  const TFace faces[6] = {{0, 1, 2, 1}, {0, 2, 1, -1}, {1, 2, 0, 1}, {1, 0, 2, -1}, {2, 0, 1, 1}, {2, 1, 0, -1}};
  for (const TFace& f : faces) {
    auto corner = [&](double AU, double AV) {
      double p[3] = {0, 0, 0};
      p[f.N] = f.Sign * h;
      p[f.U] = AU;
      p[f.V] = AV;
      return TPoint3{p[0], p[1], p[2]};
    };
    const TPoint3 a = corner(-h, -h), b = corner(h, -h), c = corner(h, h), d = corner(-h, h);
    AddTriangle(M, a, b, c);
    AddTriangle(M, a, c, d);
  }
  return M;
}

TShapeMesh MakeSegment() {
  TShapeMesh M;
  M.Primitive = TMeshPrimitive::mpLines;
  M.Positions = {{0, 0, 0}, {1, 0, 0}};
  return M;
}

}  // namespace

const TShapeMesh& ShapeMesh(TShapeKind AKind) {
  static const TShapeMesh meshes[ShapeKindCount] = {MakeCone3(), MakeCube(), MakeSegment()};
  return meshes[static_cast<int>(AKind)];
}
