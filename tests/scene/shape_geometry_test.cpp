/*
 * Checks the built-in meshes that ShapeMesh returns. The solids are triangle lists with three
 * positions per face and one unit normal per face, and they are checked for outward winding; there
 * are also exact checks of the three-sided cone's corners, of the cone scaled into a regular
 * tetrahedron, of the cube's axis-aligned faces, and of the segment's single line. Sub, Cross and
 * Dot are small vector helpers, and Corners gathers the distinct corner positions after rounding.
 */
#include "scene/ShapeGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <tuple>

namespace {

TMeshPoint Sub(const TMeshPoint& ALeft, const TMeshPoint& ARight) {
  return {ALeft.X - ARight.X, ALeft.Y - ARight.Y, ALeft.Z - ARight.Z};
}
TMeshPoint Cross(const TMeshPoint& ALeft, const TMeshPoint& ARight) {
  return {ALeft.Y * ARight.Z - ALeft.Z * ARight.Y, ALeft.Z * ARight.X - ALeft.X * ARight.Z,
          ALeft.X * ARight.Y - ALeft.Y * ARight.X};
}
float Dot(const TMeshPoint& ALeft, const TMeshPoint& ARight) {
  return ALeft.X * ARight.X + ALeft.Y * ARight.Y + ALeft.Z * ARight.Z;
}

// Rounding to five decimals makes the copies of a corner that each face repeats collapse to one
// set entry despite float noise.
std::set<std::tuple<float, float, float>> Corners(const TShapeMesh& AMesh) {
  std::set<std::tuple<float, float, float>> s;
  for (const auto& p : AMesh.Positions)
    s.insert({std::round(p.X * 1e5f) / 1e5f, std::round(p.Y * 1e5f) / 1e5f, std::round(p.Z * 1e5f) / 1e5f});
  return s;
}

struct TSolidCase {
  TShapeKind Kind;
  int Faces;
  size_t Corners;
};

class SolidMeshTest : public ::testing::TestWithParam<TSolidCase> {};

// Both solids are convex and contain the origin, so every outward normal points away from it,
// and the winding (counter-clockwise from outside) agrees with the stored normal.
TEST_P(SolidMeshTest, FacesAreWoundOutwardWithUnitNormals) {
  const TShapeMesh& M = ShapeMesh(GetParam().Kind);
  ASSERT_EQ(M.Primitive, TMeshPrimitive::mpTriangles);
  ASSERT_EQ(M.FaceCount(), GetParam().Faces);
  // Three positions per face means the faces share no vertices, so face f uses positions 3f to 3f
  // + 2.
  ASSERT_EQ(M.VertexCount(), 3 * GetParam().Faces);
  EXPECT_EQ(Corners(M).size(), GetParam().Corners);
  for (size_t f = 0; f < M.FaceNormals.size(); ++f) {
    const TMeshPoint& a = M.Positions[3 * f];
    const TMeshPoint& b = M.Positions[3 * f + 1];
    const TMeshPoint& c = M.Positions[3 * f + 2];
    const TMeshPoint& n = M.FaceNormals[f];
    EXPECT_NEAR(Dot(n, n), 1.0f, 1e-6f) << f;
    const TMeshPoint w = Cross(Sub(b, a), Sub(c, a));
    // A positive dot product of the edge cross product with the stored normal means the triangle
    // is wound counter-clockwise as seen from outside.
    EXPECT_GT(Dot(w, n), 0) << "winding of face " << f;
    EXPECT_NEAR(Dot(n, Sub(b, a)), 0, 1e-6f) << f;
    EXPECT_NEAR(Dot(n, Sub(c, a)), 0, 1e-6f) << f;
    const TMeshPoint centroid{(a.X + b.X + c.X) / 3, (a.Y + b.Y + c.Y) / 3, (a.Z + b.Z + c.Z) / 3};
    // This only holds because the solid is convex and contains the origin; a face whose normal
    // pointed inward would give a negative dot product with its centroid.
    EXPECT_GT(Dot(n, centroid), 0) << "face " << f << " points inward";
  }
}

INSTANTIATE_TEST_SUITE_P(Solids, SolidMeshTest,
                         ::testing::Values(TSolidCase{TShapeKind::skCone3, 4, 4},
                                           TSolidCase{TShapeKind::skCube, 12, 8}));

TEST(ShapeMesh, Cone3HasApexUpAndFirstCornerTowardMinusZ) {
  const auto c = Corners(ShapeMesh(TShapeKind::skCone3));
  // sqrt(3)/2 is rounded the same way Corners rounds, so the exact set comparison can match.
  const float s = std::round(std::sqrt(3.0f) / 2 * 1e5f) / 1e5f;
  const std::set<std::tuple<float, float, float>> expected = {
      {0.0f, 0.5f, 0.0f}, {0.0f, -0.5f, -1.0f}, {s, -0.5f, 0.5f}, {-s, -0.5f, 0.5f}};
  EXPECT_EQ(c, expected);
  // The base face is drawn and faces down.
  int down = 0;
  // Exactly one normal points straight down, which is the base; the side faces tilt and never
  // reach y = -0.999.
  for (const auto& n : ShapeMesh(TShapeKind::skCone3).FaceNormals) down += n.Y < -0.999f;
  EXPECT_EQ(down, 1);
}

// The tetrahedron of the scene buffers: the cone scaled to height sqrt(2/3) and radius
// 1/sqrt(3), lifted by a quarter of the height, is the regular tetrahedron of edge 1.
TEST(ShapeMesh, ScaledCone3IsTheRegularTetrahedron) {
  // Worked example: the apex at y = 0.5 maps to 0.5 * 0.81649661 + 0.20412415, about 0.61237, and
  // the base corner (0, -0.5, -1) maps to (0, -0.20412, -0.57735), at distance sqrt(0.66667 +
  // 0.33333) = 1 from the apex.
  const float h = 0.81649661f, r = 0.57735026f, lift = 0.20412415f;
  std::vector<TMeshPoint> corners;
  for (const auto& p : ShapeMesh(TShapeKind::skCone3).Positions) {
    const TMeshPoint q{p.X * r, p.Y * h + lift, p.Z * r};
    bool known = false;
    // A point counts as already seen when its squared distance to a kept corner is below 1e-10;
    // corners are kept in first-seen order.
    for (const auto& k : corners) known |= std::abs(Dot(Sub(k, q), Sub(k, q))) < 1e-10f;
    if (!known) corners.push_back(q);
  }
  ASSERT_EQ(corners.size(), 4u);
  for (size_t i = 0; i < 4; ++i)
    for (size_t j = i + 1; j < 4; ++j) {
      const TMeshPoint d = Sub(corners[i], corners[j]);
      EXPECT_NEAR(std::sqrt(Dot(d, d)), 1.0f, 1e-6f) << i << "-" << j;
    }
  EXPECT_NEAR(corners[0].Y, 0.6124f, 1e-4f);  // the apex comes first
}

TEST(ShapeMesh, CubeHasTwoTrianglesOnEachAxisFace) {
  const TShapeMesh& M = ShapeMesh(TShapeKind::skCube);
  std::map<std::tuple<float, float, float>, int> perNormal;
  // Normals are grouped without rounding, so each axis normal must be stored with exactly the same
  // values in both of its triangles.
  for (const auto& n : M.FaceNormals) ++perNormal[{n.X, n.Y, n.Z}];
  ASSERT_EQ(perNormal.size(), 6u);
  for (const auto& [n, count] : perNormal) {
    EXPECT_EQ(count, 2);
    // A unit normal whose absolute components add up to 1 must have a single component of ±1, so
    // each group is an axis direction.
    EXPECT_FLOAT_EQ(std::abs(std::get<0>(n)) + std::abs(std::get<1>(n)) + std::abs(std::get<2>(n)), 1.0f);
  }
  for (const auto& p : M.Positions) {
    EXPECT_FLOAT_EQ(std::abs(p.X), 0.5f);
    EXPECT_FLOAT_EQ(std::abs(p.Y), 0.5f);
    EXPECT_FLOAT_EQ(std::abs(p.Z), 0.5f);
  }
}

TEST(ShapeMesh, SegmentIsOneLineAlongX) {
  const TShapeMesh& M = ShapeMesh(TShapeKind::skSegment);
  EXPECT_EQ(M.Primitive, TMeshPrimitive::mpLines);
  // The segment runs from the origin to (1, 0, 0) and, as a line list, has no faces.
  EXPECT_EQ(M.Positions, (std::vector<TMeshPoint>{{0, 0, 0}, {1, 0, 0}}));
  EXPECT_EQ(M.FaceCount(), 0);
}

}  // namespace
